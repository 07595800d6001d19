#include "platform/SoundDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "archive/DataStream.h"
#include "platform/VorbisStream.h"

namespace kit::audio {

namespace {

// Widened before shifting, since a top byte of 0x80 or more shifted by 24 would overflow an int.
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

// Walks the RIFF chunks to find samples that can be copied as they stand. Only the return inside
// the data branch sets `plain`; the other exits send the caller to SDL. Big-endian machines are
// turned away because the samples are copied without swapping bytes.
WavLayout ReadWavLayout(const std::vector<uint8_t>& bytes, int rate) {
    WavLayout layout;
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN || bytes.size() < 12 ||
        std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return layout;
    bool format = false;
    size_t at = 12;
    // With the chunk's header inside the file, `body` is at most bytes.size(), so the subtractions
    // below cannot wrap.
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = Le32(chunk + 4);
        const size_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > bytes.size())
                return layout;
            const uint8_t* f = bytes.data() + body;
            const int channels = Le16(f + 2);
            // Uncompressed PCM (tag 1), mono or stereo, 16 bits, already at the wanted rate:
            // nothing to convert.
            format = Le16(f) == 1 && (channels == 1 || channels == 2) &&
                     Le32(f + 4) == static_cast<uint32_t>(rate) && Le16(f + 12) == channels * 2 &&
                     Le16(f + 14) == 16;
            if (!format)
                return layout;
            layout.channels = channels;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk that runs past the file's end is left to SDL, whose
            // rules for cut-off files are its own.
            if (!format || size > bytes.size() - body)
                return WavLayout{};
            layout.plain = true;
            layout.dataOffset = body;
            layout.dataBytes = size;
            return layout;
        }
        // Chunks are padded to an even length.
        if (size > bytes.size() - body)
            return WavLayout{};
        // A 5-byte chunk at 12 has its body at 20 and the next header at 26.
        at = body + size + (size & 1);
    }
    return WavLayout{};
}

SoundDecoder::SoundDecoder(std::string path, std::unique_ptr<archive::DataStream> stream, int rate)
    : path_(std::move(path)), stream_(std::move(stream)), rate_(rate) {
    // After Fail the phase is Done, so the first Step returns true with `data` null.
    if (!stream_ || stream_->Size() > 0x7fffffff) {
        Fail();
        return;
    }
    // The whole file, whatever was read of it before. Room is made for it
    // at once, and filled a slice at a time: megabytes of music written at
    // once (even zeros) would take a frame's time without threads.
    stream_->Seek(0);
    size_ = static_cast<size_t>(stream_->Size());
    bytes_.reserve(size_);
}

SoundDecoder::~SoundDecoder() = default;

void SoundDecoder::Fail() {
    data.reset();
    vorbis_.reset();
    bytes_ = {};
    stream_.reset();
    phase_ = Phase::Done;
}

bool SoundDecoder::Step(size_t bytes) {
    bytes = std::max<size_t>(bytes, 1);
    switch (phase_) {
        case Phase::Reading: {
            const size_t want = std::min(bytes, size_ - read_);
            bytes_.resize(read_ + want);
            if (want > 0 && stream_->Read(bytes_.data() + read_, want) != want) {
                Fail();
                return true;
            }
            read_ += want;
            if (read_ < size_)
                return false;
            stream_.reset();
            key = MakeDecodedKey(path_.c_str(), bytes_, rate_);
            phase_ = Phase::Decoding;
            return false;
        }
        case Phase::Decoding: {
            data = std::make_shared<SoundData>();
            if (LooksLikeOgg(bytes_.data(), bytes_.size())) {
                vorbis_ = std::make_unique<VorbisStream>();
                if (!vorbis_->Open(&bytes_)) {
                    Fail();
                    return true;
                }
                // Room for the whole sound, touched only as it is decoded.
                data->samples.reserve(static_cast<size_t>(vorbis_->Frames()) * 2);
                phase_ = Phase::Unpacking;
                return false;
            }
            layout_ = ReadWavLayout(bytes_, rate_);
            if (!layout_.plain) {
                // Anything else, in one piece through SDL's converter.
                if (!DecodeWav(bytes_, rate_, *data))
                    data.reset();
                bytes_ = {};
                phase_ = Phase::Done;
                return true;
            }
            const size_t inSamples = layout_.dataBytes / 2 / layout_.channels * layout_.channels;
            // Filled as the samples are copied, like the file's bytes.
            const size_t outSamples = inSamples * 2 / layout_.channels;
            data->samples.reserve(outSamples);
            data->frames = static_cast<int64_t>(outSamples / 2);
            phase_ = Phase::Copying;
            return false;
        }
        case Phase::Copying: {
            const size_t total = static_cast<size_t>(data->frames) * layout_.channels;
            const size_t count = std::min(total - copied_, std::max<size_t>(bytes / 2, 1));
            const uint8_t* in = bytes_.data() + layout_.dataOffset + copied_ * 2;
            data->samples.resize((copied_ + count) * 2 / layout_.channels);
            int16_t* out = data->samples.data();
            if (layout_.channels == 2) {
                std::memcpy(out + copied_, in, count * 2);
            } else {
                for (size_t i = 0; i < count; ++i) {
                    int16_t sample;
                    std::memcpy(&sample, in + 2 * i, 2);
                    out[2 * (copied_ + i)] = out[2 * (copied_ + i) + 1] = sample;
                }
            }
            copied_ += count;
            if (copied_ < total)
                return false;
            bytes_ = {};
            phase_ = Phase::Done;
            return true;
        }
        case Phase::Unpacking: {
            const auto frames = static_cast<int64_t>(std::max<size_t>(bytes / 4, 1));
            if (!vorbis_->Step(frames, data->samples))
                return false;
            // At another rate than the mixer's (a device that asked for its
            // own), the sound is converted in one piece, as a WAV would be.
            if (vorbis_->failed || !ConvertRate(data->samples, vorbis_->Rate(), rate_)) {
                Fail();
                return true;
            }
            data->frames = static_cast<int64_t>(data->samples.size() / 2);
            vorbis_.reset();
            bytes_ = {};
            phase_ = Phase::Done;
            return true;
        }
        case Phase::Done:
            break;
    }
    return true;
}

}  // namespace kit::audio
