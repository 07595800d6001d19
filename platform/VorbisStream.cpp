#include "platform/VorbisStream.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace kit::audio {

namespace {

struct Memory {
    const std::vector<uint8_t>* bytes = nullptr;
    size_t position = 0;
};

// vorbisfile reads through these, from the bytes in memory.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    if (size == 0)
        return 0;
    const size_t left = m->bytes->size() - m->position;
    const size_t n = std::min(count, left / size);
    std::memcpy(out, m->bytes->data() + m->position, n * size);
    m->position += n * size;
    return n;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    const auto size = static_cast<ogg_int64_t>(m->bytes->size());
    ogg_int64_t to = offset;
    if (whence == SEEK_CUR)
        to += static_cast<ogg_int64_t>(m->position);
    else if (whence == SEEK_END)
        to += size;
    if (to < 0 || to > size)
        return -1;
    m->position = static_cast<size_t>(to);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->position);
}

// Whether the file ends with the last page of its stream, whole: a file cut
// short ends with a page that is not marked last, or with a piece of one.
bool EndsWithLastPage(const std::vector<uint8_t>& bytes) {
    // No page is longer than 65,307 bytes, so the last whole one begins in
    // the last two pages' worth.
    constexpr size_t kTail = size_t(2) << 16;
    const size_t from = bytes.size() > kTail ? bytes.size() - kTail : 0;
    const size_t n = bytes.size() - from;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    bool last = false;
    if (char* buffer = ogg_sync_buffer(&sync, static_cast<long>(n))) {
        std::memcpy(buffer, bytes.data() + from, n);
        ogg_sync_wrote(&sync, static_cast<long>(n));
        ogg_page page;
        for (;;) {
            const long r = ogg_sync_pageseek(&sync, &page);
            if (r == 0)
                break;
            if (r > 0)
                last = ogg_page_eos(&page) != 0;
        }
    }
    ogg_sync_clear(&sync);
    return last;
}

}  // namespace

struct VorbisStream::File {
    Memory memory;
    OggVorbis_File vf{};
    bool open = false;
    ~File() {
        if (open)
            ov_clear(&vf);
    }
};

bool LooksLikeOgg(const uint8_t* bytes, size_t size) {
    return size >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
}

VorbisStream::VorbisStream() = default;
VorbisStream::~VorbisStream() = default;

bool VorbisStream::Open(const std::vector<uint8_t>* bytes) {
    file_.reset();
    failed = false;
    if (bytes == nullptr || !LooksLikeOgg(bytes->data(), bytes->size()) ||
        !EndsWithLastPage(*bytes))
        return false;
    auto file = std::make_unique<File>();
    file->memory.bytes = bytes;
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&file->memory, &file->vf, nullptr, 0, callbacks) != 0)
        return false;
    file->open = true;
    // One stream of one or two channels, as the game's sounds are; chained
    // streams could change their rate on the way.
    const vorbis_info* info = ov_info(&file->vf, -1);
    const ogg_int64_t total = ov_pcm_total(&file->vf, -1);
    if (ov_streams(&file->vf) != 1 || info == nullptr || info->channels < 1 || info->channels > 2 ||
        info->rate < 1000 || info->rate > 192000 || total < 0 || total > kMaxFrames)
        return false;
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    frames_ = total;
    decoded_ = 0;
    file_ = std::move(file);
    return true;
}

bool VorbisStream::Step(int64_t frames, std::vector<int16_t>& out) {
    if (!file_ || failed)
        return true;
    constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
    int16_t buffer[4096];
    int64_t left = std::max<int64_t>(frames, 1);
    while (left > 0) {
        const int want = static_cast<int>(std::min<int64_t>(left * channels_, 4096) * 2);
        int link = 0;
        const long got =
            ov_read(&file_->vf, reinterpret_cast<char*>(buffer), want, kBigEndian, 2, 1, &link);
        if (got == 0) {
            // The end: a file that held fewer samples than it said is damaged.
            failed = decoded_ != frames_;
            return true;
        }
        if (got < 0 || link != 0) {
            // A hole (a page lost to damage) or a broken packet.
            failed = true;
            return true;
        }
        const int64_t n = got / 2 / channels_;
        if (decoded_ + n > frames_) {
            failed = true;
            return true;
        }
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(n) * 2);
        int16_t* to = out.data() + at;
        if (channels_ == 2) {
            std::memcpy(to, buffer, static_cast<size_t>(n) * 4);
        } else {
            for (int64_t i = 0; i < n; ++i)
                to[2 * i] = to[2 * i + 1] = buffer[i];
        }
        decoded_ += n;
        left -= n;
    }
    return false;
}

}  // namespace kit::audio
