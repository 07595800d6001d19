// The kit's Ogg Vorbis reader on any bytes: it answers "no sound" or
// decodes, within its limit of samples, and never reads out of bounds,
// crashes or hangs. The seeds are the game's own sounds (fuzz/run.sh).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/VorbisStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    kit::audio::VorbisStream stream;
    if (!stream.Open(&bytes))
        return 0;
    std::vector<int16_t> out;
    while (!stream.Step(4096, out)) {
    }
    return 0;
}
