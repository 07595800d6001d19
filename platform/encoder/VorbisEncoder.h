// The game's sounds are shipped as Ogg Vorbis, encoded at build time by the
// asset generator through this one function. It lives in platform/ since it
// sees libvorbis, but in a library of its own: the game only decodes.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

struct VorbisSettings {
    int channels = 2;
    int rate = 44100;
    // libvorbis' VBR quality, -0.1 (smallest) to 1.0 (best); 0.5 is "q 5".
    float quality = 0.5f;
    // The Ogg stream's serial number: fixed, so that the same samples give
    // the same bytes on every build.
    uint32_t serial = 1;
};

// Encodes interleaved 16-bit samples. The stream's last granule position is
// the sample count, so a decoder gives back exactly as many samples.
bool EncodeVorbis(const std::vector<int16_t>& samples, const VorbisSettings& settings,
                  std::vector<uint8_t>& out);

}  // namespace kit
