// A readable stream of one data file's unpacked bytes, from an archive or a
// plain file. Streams are independent: each has its own position and, for a
// compressed file, its own unpacked copy, freed when the stream closes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "archive/Archive.h"

namespace archive {

class DataStream {
public:
    // No more than this many streams are open at once.
    static constexpr int kMaxOpen = 32768;

    DataStream() = default;
    ~DataStream();
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;

    // False when the entry's data is broken or too many streams are open.
    bool OpenArchived(std::shared_ptr<const Archive> archive, const FileEntry& entry);
    bool OpenPlain(const std::string& path);
    void Close();

    bool IsOpen() const { return open_; }
    uint64_t Size() const { return size_; }
    uint64_t Tell() const { return position_; }
    // Moves to `position`, clamped to 0 .. Size(); answers where it landed.
    uint64_t Seek(int64_t position);
    // Reads up to `size` bytes from the position; answers how many were read
    // (fewer only at the end or on a read error).
    size_t Read(void* out, size_t size);
    // The whole file from its start. False on a read error.
    bool ReadAll(std::vector<uint8_t>& out);

    static int OpenCount();

private:
    bool Claim();

    bool open_ = false;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    std::shared_ptr<const Archive> archive_;
    uint64_t dataOffset_ = 0;        // stored archive data: absolute offset
    std::vector<uint8_t> unpacked_;  // compressed archive data, unpacked
    bool fromBuffer_ = false;
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> plain_;
};

}  // namespace archive
