/*
 * Serves the bytes of one data file from one of three sources: a stored range read through the
 * shared archive, a buffer unpacked at opening, or a plain file. Both open calls go through Claim,
 * which closes what was open and takes a place in a process-wide count; Close gives it back. Read
 * picks the source by fromBuffer_, then archive_, and otherwise uses plain_.
 */
#include "archive/DataStream.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/FileOpen.h"

namespace archive {

namespace {
std::atomic<int> openStreams{0};
}

int DataStream::OpenCount() {
    return openStreams.load();
}

DataStream::~DataStream() {
    Close();
}

bool DataStream::Claim() {
    Close();
    // fetch_add answers the count before the addition: with 32767 open the claim succeeds, with
    // 32768 it is undone.
    if (openStreams.fetch_add(1) >= kMaxOpen) {
        openStreams.fetch_sub(1);
        return false;
    }
    open_ = true;
    return true;
}

void DataStream::Close() {
    // Without this test a second Close, such as the destructor's, would lower the count twice.
    if (!open_)
        return;
    open_ = false;
    openStreams.fetch_sub(1);
    size_ = position_ = dataOffset_ = 0;
    archive_.reset();
    // Swapping with an empty vector frees the memory, which clear() would keep.
    std::vector<uint8_t>().swap(unpacked_);
    fromBuffer_ = false;
    plain_.reset();
}

bool DataStream::OpenArchived(std::shared_ptr<const Archive> archive, const FileEntry& entry) {
    if (!archive || entry.IsDirectory() || !archive->DataInBounds(entry)) {
        Close();
        return false;
    }
    if (!Claim())
        return false;
    if (archive->IsStored(entry)) {
        dataOffset_ = archive->DataOffset(entry);
        size_ = entry.size;
        archive_ = std::move(archive);
        return true;
    }
    if (!archive->ReadFile(entry, unpacked_)) {
        // The place is already claimed here, so failure must go through Close.
        Close();
        return false;
    }
    fromBuffer_ = true;
    size_ = unpacked_.size();
    archive_ = std::move(archive);
    return true;
}

bool DataStream::OpenPlain(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(OpenFileUtf8(path, "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file.get());
    if (end < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    if (!Claim())
        return false;
    size_ = uint64_t(end);
    plain_ = std::move(file);
    return true;
}

uint64_t DataStream::Seek(int64_t position) {
    if (position < 0)
        position = 0;
    position_ = std::min<uint64_t>(uint64_t(position), size_);
    return position_;
}

size_t DataStream::Read(void* out, size_t size) {
    if (!open_ || position_ >= size_)
        return 0;
    // With size_ 100 and position_ 90, a request for 20 bytes gives 10.
    const size_t count = size_t(std::min<uint64_t>(size, size_ - position_));
    if (count == 0)
        return 0;
    size_t got = count;
    if (fromBuffer_) {
        std::memcpy(out, unpacked_.data() + position_, count);
    } else if (archive_) {
        if (!archive_->ReadAt(dataOffset_ + position_, static_cast<uint8_t*>(out), count)) {
            return 0;
        }
    } else {
        if (fseeko(plain_.get(), off_t(position_), SEEK_SET) != 0)
            return 0;
        got = std::fread(out, 1, count, plain_.get());
    }
    position_ += got;
    return got;
}

bool DataStream::ReadAll(std::vector<uint8_t>& out) {
    out.clear();
    if (!open_)
        return false;
    if (fromBuffer_) {
        out = unpacked_;
        return true;
    }
    out.resize(size_t(size_));
    Seek(0);
    // An empty file succeeds: Read answers 0, which equals out.size().
    const bool ok = Read(out.data(), out.size()) == out.size();
    if (!ok)
        out.clear();
    return ok;
}

}  // namespace archive
