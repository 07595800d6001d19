/*
 * Turns whole sound files held in memory into interleaved 16-bit stereo at the rate the caller
 * asks for. DecodeSound picks the path by the bytes themselves: Ogg data goes through DecodeVorbis
 * and then ConvertRate, anything else through DecodeWav. Both paths reach Convert only when the
 * source does not match already. Nothing is kept between calls, and a result counts only when the
 * call returns true.
 */
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/AudioMixer.h"
#include "platform/VorbisStream.h"

namespace kit::audio {

namespace {

struct WavFree {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

// Any other format, channel count or rate, through SDL's one-shot converter.
// It takes the whole sound at once: the streaming one loses the end of a long
// sound handed over in one piece.
bool Convert(const SDL_AudioSpec& source, const Uint8* pcm, Uint32 length, int rate,
             std::vector<int16_t>& out) {
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_S16SYS, 2,
                          rate) < 0)
        return false;
    const int frameBytes = SDL_AUDIO_BITSIZE(source.format) / 8 * source.channels;
    if (frameBytes <= 0)
        return false;
    // Only whole source frames are converted: 10 bytes of 16-bit stereo, at 4 bytes a frame, give
    // 8, and the 2 left over are dropped.
    const int64_t inBytes = length / static_cast<Uint32>(frameBytes) * frameBytes;
    if (inBytes == 0)
        return true;
    const int64_t workBytes = inBytes * cvt.len_mult;
    if (workBytes > 0x7fffffff)
        return false;
    // SDL converts in place, so the buffer needs room for len_mult times the input before the
    // samples are copied in. The +1 rounds an odd byte count up to a whole sample.
    out.resize(static_cast<size_t>(workBytes + 1) / sizeof(int16_t));
    std::memcpy(out.data(), pcm, static_cast<size_t>(inBytes));
    cvt.buf = reinterpret_cast<Uint8*>(out.data());
    cvt.len = static_cast<int>(inBytes);
    if (SDL_ConvertAudio(&cvt) != 0)
        return false;
    // len_cvt is the result's size in bytes. Halving and doubling the sample count keeps left and
    // right paired: 4098 bytes are 2049 samples, of which 2048 stay.
    out.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t) / 2 * 2);
    out.shrink_to_fit();
    return true;
}

}  // namespace

bool ConvertRate(std::vector<int16_t>& samples, int from, int to) {
    if (from == to || samples.empty())
        return true;
    SDL_AudioSpec source{};
    source.format = AUDIO_S16SYS;
    source.channels = 2;
    source.freq = from;
    // A separate vector, because Convert resizes its output while it still reads the source; when
    // it fails, `samples` keeps what it held.
    std::vector<int16_t> converted;
    if (!Convert(source, reinterpret_cast<const Uint8*>(samples.data()),
                 static_cast<Uint32>(samples.size() * sizeof(int16_t)), to, converted))
        return false;
    samples = std::move(converted);
    return true;
}

bool DecodeWav(const std::vector<uint8_t>& bytes, int rate, SoundData& out) {
    out = SoundData{};
    // SDL_RWFromConstMem takes its size as an int, hence the upper limit.
    if (bytes.empty() || bytes.size() > 0x7fffffff)
        return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr)
        return false;
    SDL_AudioSpec source{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    // freesrc = 1: SDL closes the memory reader whether or not it succeeds.
    if (SDL_LoadWAV_RW(rw, 1, &source, &raw, &length) == nullptr)
        return false;
    std::unique_ptr<Uint8, WavFree> wav(raw);

    // Converted once here, so that mixing is a plain multiply-add.
    const Uint8* pcm = wav.get();
    if (source.format == AUDIO_S16SYS && source.freq == rate &&
        (source.channels == 1 || source.channels == 2)) {
        // The common case, and the long music: one copy, no converter.
        const auto* in = reinterpret_cast<const int16_t*>(pcm);
        // Rounded down to whole frames: 10 bytes of stereo are 5 samples, of which 4 are kept.
        // Mono is written to both sides, so 3 samples become 6, still 3 frames.
        const size_t count = length / sizeof(int16_t) / source.channels * source.channels;
        if (source.channels == 2) {
            out.samples.assign(in, in + count);
        } else {
            out.samples.resize(count * 2);
            for (size_t i = 0; i < count; ++i)
                out.samples[2 * i] = out.samples[2 * i + 1] = in[i];
        }
    } else if (!Convert(source, pcm, length, rate, out.samples)) {
        return false;
    }
    out.frames = static_cast<int64_t>(out.samples.size() / 2);
    return true;
}

bool DecodeVorbis(const std::vector<uint8_t>& bytes, int rate, std::vector<int16_t>& out) {
    out.clear();
    VorbisStream stream;
    if (!stream.Open(&bytes))
        return false;
    out.reserve(static_cast<size_t>(stream.Frames()) * 2);
    while (!stream.Step(stream.Frames() + 1, out)) {
    }
    // Step ending the loop does not mean success, so `failed` is checked before the samples are
    // used.
    if (stream.failed) {
        out.clear();
        return false;
    }
    return ConvertRate(out, stream.Rate(), rate);
}

bool DecodeSound(const std::vector<uint8_t>& bytes, int rate, SoundData& out) {
    if (!LooksLikeOgg(bytes.data(), bytes.size()))
        return DecodeWav(bytes, rate, out);
    out = SoundData{};
    if (!DecodeVorbis(bytes, rate, out.samples))
        return false;
    out.frames = static_cast<int64_t>(out.samples.size() / 2);
    return true;
}

}  // namespace kit::audio
