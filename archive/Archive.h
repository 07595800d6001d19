// One opened archive: its header, its key and its table block unscrambled in
// memory, and the file it reads its data from. Every offset an entry gives is
// checked against what is really there before it is used, so a broken or
// hostile archive fails to open or fails a lookup instead of misreading.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveKey.h"

namespace archive {

class Archive {
public:
    // Opens an archive file, trying `key` and then the fallback key. Null when
    // the file is not an archive, has a version above 4 or does not hold up;
    // `why` (optional) then says what is wrong.
    static std::shared_ptr<Archive> Open(const std::string& path, const ArchiveKey& key,
                                         std::string* why = nullptr);
    // The same over bytes already in memory (still scrambled).
    static std::shared_ptr<Archive> OpenBytes(std::vector<uint8_t> bytes, const ArchiveKey& key,
                                              std::string* why = nullptr);

    ~Archive() = default;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    std::string path;  // as opened; empty for one in memory
    ArchiveHeader header;
    ArchiveKey key;  // the key that opened it
    std::vector<uint8_t> table;
    uint64_t fileSize = 0;

    // Looks up a path inside the archive: UTF-8 components separated by "\"
    // or "/", a leading separator meaning the root, ".." the parent. Finds
    // files only. False when absent or when an entry on the way is broken.
    bool Find(std::string_view innerPath, FileEntry& entry) const;
    bool Find(const std::vector<std::string>& components, FileEntry& entry) const;

    // The unpacked bytes of a file. False when its data lies outside the
    // archive or does not unpack to its size.
    bool ReadFile(const FileEntry& entry, std::vector<uint8_t>& out) const;
    // Reads and unscrambles `size` bytes at absolute offset `offset`.
    bool ReadAt(uint64_t offset, uint8_t* out, size_t size) const;
    // True when the stored bytes of a file lie inside the archive.
    bool DataInBounds(const FileEntry& entry) const;
    // Absolute offset of a file's stored bytes.
    uint64_t DataOffset(const FileEntry& entry) const {
        return uint64_t(header.dataStart) + entry.dataOffset;
    }
    // Stored uncompressed: always before version 2.
    bool IsStored(const FileEntry& entry) const {
        return header.version < 2 || !entry.IsCompressed();
    }

    // Every directory and file of the tree, parents before children, with
    // UTF-8 paths joined by "/". False, with the reason, when the tree is
    // broken (a loop, an entry outside its table, a name that does not
    // convert); the items found so far stay in `out`.
    struct Item {
        std::string path;
        FileEntry entry;
    };
    bool List(std::vector<Item>& out, std::string* why = nullptr) const;

    // The name an entry was written with, in UTF-8.
    bool EntryName(const FileEntry& entry, std::string& utf8) const;

private:
    Archive() = default;
    static std::shared_ptr<Archive> Load(std::shared_ptr<Archive> archive, const ArchiveKey& key,
                                         std::string* why);
    bool ReadRaw(uint64_t offset, uint8_t* out, size_t size) const;
    bool DirAt(uint32_t offset, DirRecord& dir) const;
    bool EntryAt(uint64_t offset, FileEntry& entry) const;
    bool NameAt(uint32_t offset, const uint8_t*& entry, uint16_t& packCount) const;
    bool FindInDir(const DirRecord& dir, const std::string& component, bool wantDirectory,
                   FileEntry& entry) const;
    bool ListDir(uint32_t dirOffset, const std::string& prefix, int depth, std::set<uint32_t>& seen,
                 std::vector<Item>& out, std::string* why) const;

    // Where each part of the table block ends: the next part's start, or the
    // end of the block.
    uint64_t namesEnd_ = 0;
    uint64_t filesEnd_ = 0;
    uint64_t dirsEnd_ = 0;

    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<uint8_t> bytes_;  // the archive itself when opened from memory
    mutable std::mutex fileMutex_;
};

}  // namespace archive
