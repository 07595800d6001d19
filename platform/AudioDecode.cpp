#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/AudioMixer.h"

namespace kit::audio {

namespace {

struct WavFree {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

}  // namespace

bool DecodeWav(const std::vector<uint8_t>& bytes, int rate, SoundData& out) {
    out = SoundData{};
    if (bytes.empty() || bytes.size() > 0x7fffffff)
        return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr)
        return false;
    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    // freesrc = 1: SDL closes the memory reader whether or not it succeeds.
    if (SDL_LoadWAV_RW(rw, 1, &spec, &raw, &length) == nullptr)
        return false;
    std::unique_ptr<Uint8, WavFree> wav(raw);

    // Converted once here, so that mixing is a plain multiply-add. The
    // one-shot converter takes the whole sound at once: the streaming one
    // loses the end of a long sound handed over in one piece.
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, rate) < 0) {
        return false;
    }
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    if (frameBytes <= 0)
        return false;
    const int64_t inBytes = length / static_cast<Uint32>(frameBytes) * frameBytes;
    if (inBytes * cvt.len_mult > 0x7fffffff)
        return false;
    std::vector<Uint8> work(static_cast<size_t>(std::max<int64_t>(inBytes * cvt.len_mult, 1)));
    std::copy(wav.get(), wav.get() + inBytes, work.begin());
    cvt.buf = work.data();
    cvt.len = static_cast<int>(inBytes);
    if (inBytes > 0 && SDL_ConvertAudio(&cvt) != 0)
        return false;
    const size_t outFloats =
        inBytes > 0 ? static_cast<size_t>(cvt.len_cvt) / sizeof(float) / 2 * 2 : 0;
    out.samples.resize(outFloats);
    if (outFloats > 0)
        std::memcpy(out.samples.data(), work.data(), outFloats * sizeof(float));
    out.frames = static_cast<int64_t>(out.samples.size() / 2);
    return true;
}

}  // namespace kit::audio
