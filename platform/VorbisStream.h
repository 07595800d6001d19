// An Ogg Vorbis file held in memory, decoded a few thousand samples at a
// time (the browser decodes the music between frames) into 16-bit stereo at
// the file's own rate. A file that is damaged anywhere, or cut off before
// its last page, is no sound: the music is the same music or silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kit::audio {

// "OggS": enough to tell an Ogg file from a WAV.
bool LooksLikeOgg(const uint8_t* bytes, size_t size);

class VorbisStream {
public:
    // No sound is longer than this many frames (ten minutes at 44.1 kHz): a
    // small damaged file could otherwise ask for gigabytes.
    static constexpr int64_t kMaxFrames = int64_t(44100) * 600;

    // Borrows `bytes`, which must outlive the stream. False when it is no
    // Vorbis file, has more than two channels, or lacks its last page.
    bool Open(const std::vector<uint8_t>* bytes);
    VorbisStream();
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    // The frames the file says it holds.
    int64_t Frames() const { return frames_; }
    // Appends up to `frames` stereo frames to `out`; true once the whole
    // file is decoded. On a damage found on the way, `failed` is set, and
    // Step answers true.
    bool Step(int64_t frames, std::vector<int16_t>& out);
    bool failed = false;

private:
    struct File;
    std::unique_ptr<File> file_;
    int channels_ = 0;
    int rate_ = 0;
    int64_t frames_ = 0;
    int64_t decoded_ = 0;
};

// The whole file at once, converted to 16-bit stereo at `rate`; false when
// it is no sound (see Open) or is damaged.
bool DecodeVorbis(const std::vector<uint8_t>& bytes, int rate, std::vector<int16_t>& out);

}  // namespace kit::audio
