// A long sound read and decoded in pieces: its file first, then its samples
// (copied from a WAV, or decoded from Ogg Vorbis), a slice at a time. Where there are threads a
// worker runs it through in one go; the browser, with one thread, does a few slices between frames,
// so that no frame waits for megabytes of music.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/DecodedCache.h"

namespace archive {
class DataStream;
}

namespace kit::audio {

class VorbisStream;

// Where the samples of a WAV lie, when they are 16-bit PCM that needs no
// converter (mono or stereo at the mixer's rate); otherwise `plain` is false
// and the file goes through DecodeWav.
struct WavLayout {
    bool plain = false;
    int channels = 0;
    size_t dataOffset = 0;
    size_t dataBytes = 0;
};
WavLayout ReadWavLayout(const std::vector<uint8_t>& bytes, int rate);

class SoundDecoder {
public:
    SoundDecoder(std::string path, std::unique_ptr<archive::DataStream> stream, int rate);
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // Does about `bytes` more of the work (reading, copying samples, or
    // decoding that many bytes of samples);
    // true once the sound is decoded or found to be none.
    bool Step(size_t bytes);
    bool Done() const { return phase_ == Phase::Done; }

    // Once done: the file's key, and the sound (null: not a sound after all).
    DecodedKey key;
    std::shared_ptr<SoundData> data;

private:
    enum class Phase { Reading, Decoding, Copying, Unpacking, Done };
    void Fail();

    std::string path_;
    std::unique_ptr<archive::DataStream> stream_;
    int rate_ = 0;
    Phase phase_ = Phase::Reading;
    std::vector<uint8_t> bytes_;
    size_t size_ = 0;  // of the file
    size_t read_ = 0;
    WavLayout layout_;
    size_t copied_ = 0;  // input samples copied so far
    std::unique_ptr<VorbisStream> vorbis_;
};

}  // namespace kit::audio
