/*
 * Opens an archive and answers lookups, reads and listings from it. Both ways of opening end in
 * Load, which settles the key, checks the header and unscrambles the table block into memory;
 * lookups then need no further file access. A lookup walks directory records to a file entry, and
 * ReadFile turns that entry into bytes. Table records are reached through DirAt, EntryAt and
 * NameAt, which hold the bounds checks, and archive bytes through ReadRaw, so new code should go
 * through these as well.
 */
#include "archive/Archive.h"

#include <algorithm>

#include "archive/ArchiveName.h"
#include "archive/Compression.h"
#include "platform/FileOpen.h"

namespace archive {

namespace {

// Returns false in every case, so a bool function can report and fail in one statement; `why` may
// be null.
bool Fail(std::string* why, const char* reason) {
    if (why != nullptr)
        *why = reason;
    return false;
}

// Trees deeper than this are not made by any packer; a list stops there.
constexpr int kMaxDepth = 256;

// Runs of separators and a trailing one yield no empty parts: "/a//b/" becomes "\", "a", "b". A
// leading separator of either kind is recorded as "\", which Find takes as the root.
void SplitComponents(std::string_view path, std::vector<std::string>& out) {
    out.clear();
    size_t start = 0;
    if (!path.empty() && (path[0] == '\\' || path[0] == '/')) {
        out.push_back("\\");
        start = 1;
    }
    // Runs one step past the last character, so the end of the path closes the final component
    // just as a separator would.
    for (size_t i = start; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            if (i > start)
                out.emplace_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
}

}  // namespace

std::shared_ptr<Archive> Archive::Open(const std::string& path, const ArchiveKey& key,
                                       std::string* why) {
    std::unique_ptr<std::FILE, FileCloser> file(OpenFileUtf8(path, "rb"));
    if (!file) {
        Fail(why, "cannot be opened");
        return nullptr;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        Fail(why, "cannot be read");
        return nullptr;
    }
    const long end = std::ftell(file.get());
    if (end < 0) {
        Fail(why, "cannot be read");
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared here.
    std::shared_ptr<Archive> archive(new Archive());
    archive->path = path;
    archive->fileSize = uint64_t(end);
    archive->file_ = std::move(file);
    return Load(std::move(archive), key, why);
}

std::shared_ptr<Archive> Archive::OpenBytes(std::vector<uint8_t> bytes, const ArchiveKey& key,
                                            std::string* why) {
    std::shared_ptr<Archive> archive(new Archive());
    archive->fileSize = bytes.size();
    archive->bytes_ = std::move(bytes);
    return Load(std::move(archive), key, why);
}

// Each step relies on the one before: the first 8 bytes settle key and version, the version gives
// the header size, and the header locates the tables. The archive is handed out only after all
// checks have passed.
std::shared_ptr<Archive> Archive::Load(std::shared_ptr<Archive> archive, const ArchiveKey& key,
                                       std::string* why) {
    Archive& a = *archive;
    uint8_t head[kHeaderSizeV4] = {};
    if (a.fileSize < 8 || !a.ReadRaw(0, head, 8)) {
        Fail(why, "is too short to be an archive");
        return nullptr;
    }
    // Unscramble works in place, so the raw bytes stay in `head` for a second attempt with the
    // fallback key. Whichever key yields the magic is left in a.key, which ReadAt uses from then
    // on.
    uint8_t tried[8];
    std::copy(head, head + 8, tried);
    a.key = key;
    Unscramble(tried, 8, 0, a.key);
    if (HeaderMagic(tried) != kMagic) {
        a.key = ArchiveKey::Fallback();
        std::copy(head, head + 8, tried);
        Unscramble(tried, 8, 0, a.key);
        if (HeaderMagic(tried) != kMagic) {
            Fail(why, "is not an archive, or was written with another key");
            return nullptr;
        }
    }
    const uint16_t version = HeaderVersion(tried);
    if (version > kNewestVersion) {
        Fail(why, "has a version this game does not read");
        return nullptr;
    }
    const size_t headerSize = HeaderSize(version);
    // Reads from offset 0 again, now at full length and with the settled key, replacing the raw
    // bytes in `head`.
    if (a.fileSize < headerSize || !a.ReadAt(0, head, headerSize)) {
        Fail(why, "has a truncated header");
        return nullptr;
    }
    a.header = DecodeHeader(head);
    const ArchiveHeader& h = a.header;

    // Widened to 64 bits before adding, since two large 32-bit values could wrap around and pass
    // the check.
    if (uint64_t(h.tableStart) + h.tableSize > a.fileSize) {
        Fail(why, "has its tables past the end of the file");
        return nullptr;
    }
    // The file table may be empty and start right at the end of the block, but the directory table
    // needs room for at least one record, the root.
    if (h.fileTableStart > h.tableSize ||
        uint64_t(h.dirTableStart) + kDirRecordSize > h.tableSize) {
        Fail(why, "has a file or directory table outside its table block");
        return nullptr;
    }
    if (h.dataStart > a.fileSize) {
        Fail(why, "has its data area past the end of the file");
        return nullptr;
    }
    // The size has been checked against the file's length, so a false header cannot ask for more
    // memory than the archive itself takes up.
    a.table.resize(h.tableSize);
    if (!a.ReadAt(h.tableStart, a.table.data(), a.table.size())) {
        Fail(why, "cannot be read");
        return nullptr;
    }
    // The block holds names, files and directories one after another; each
    // part ends where the next one starts.
    const uint64_t starts[3] = {0, h.fileTableStart, h.dirTableStart};
    // With a block of 1000 bytes, files at 400 and directories at 700, the ends are 400, 700 and
    // 1000. Taking the nearest larger start makes this work for any order of the parts.
    uint64_t ends[3];
    for (int i = 0; i < 3; ++i) {
        ends[i] = h.tableSize;
        for (int j = 0; j < 3; ++j) {
            if (starts[j] > starts[i])
                ends[i] = std::min(ends[i], starts[j]);
        }
    }
    a.namesEnd_ = ends[0];
    a.filesEnd_ = ends[1];
    a.dirsEnd_ = ends[2];
    DirRecord root;
    if (!a.DirAt(0, root)) {
        Fail(why, "has no root directory");
        return nullptr;
    }
    return archive;
}

// Compares `size` with what remains after `offset` instead of adding the two, as the sum could
// overflow. Bytes come out still scrambled.
bool Archive::ReadRaw(uint64_t offset, uint8_t* out, size_t size) const {
    if (offset > fileSize || size > fileSize - offset)
        return false;
    if (size == 0)
        return true;
    if (!file_) {
        std::copy(bytes_.begin() + ptrdiff_t(offset), bytes_.begin() + ptrdiff_t(offset + size),
                  out);
        return true;
    }
    // Seek and read share the file's single position, so both must happen under one lock or
    // another thread could move it in between.
    std::lock_guard<std::mutex> lock(fileMutex_);
    if (fseeko(file_.get(), off_t(offset), SEEK_SET) != 0)
        return false;
    return std::fread(out, 1, size, file_.get()) == size;
}

// Unscramble is given the absolute offset, so callers must pass the true position in the archive,
// not one relative to a table or the data area.
bool Archive::ReadAt(uint64_t offset, uint8_t* out, size_t size) const {
    if (!ReadRaw(offset, out, size))
        return false;
    Unscramble(out, size, offset, key);
    return true;
}

// `offset` counts bytes from the start of the directory table, not records; 0 is the root.
bool Archive::DirAt(uint32_t offset, DirRecord& dir) const {
    const uint64_t at = uint64_t(header.dirTableStart) + offset;
    if (at + kDirRecordSize > dirsEnd_)
        return false;
    dir = DecodeDirRecord(table.data() + at);
    return true;
}

// Takes a 64-bit byte offset because callers compute it as the first entry plus index times entry
// size, which may exceed 32 bits.
bool Archive::EntryAt(uint64_t offset, FileEntry& entry) const {
    const uint64_t at = uint64_t(header.fileTableStart) + offset;
    const size_t size = FileEntrySize(header.version);
    if (at + size > filesEnd_)
        return false;
    entry = DecodeFileEntry(table.data() + at, header.version);
    return true;
}

// Checks twice: first that the head fits, since the pack count is read from it, then that both
// copies of the name that follow it fit too. The returned pointer points into `table`.
bool Archive::NameAt(uint32_t offset, const uint8_t*& entry, uint16_t& packCount) const {
    if (uint64_t(offset) + kNameHeadSize > namesEnd_)
        return false;
    packCount = DecodeNameHead(table.data() + offset).packCount;
    if (uint64_t(offset) + kNameHeadSize + 2 * uint64_t(NameCopySize(packCount)) > namesEnd_)
        return false;
    entry = table.data() + offset;
    return true;
}

// Converts the component to the archive's character set and search form once, then scans the
// folder's entries in order; the first match wins. An entry outside the table ends the search,
// while one with an unreadable name is merely skipped.
bool Archive::FindInDir(const DirRecord& dir, const std::string& component, bool wantDirectory,
                        FileEntry& entry) const {
    std::string bytes;
    SearchName search;
    const uint32_t codePage = NameCodePage(header.version, header.codePage);
    if (!ToArchiveCharset(component, codePage, bytes) || !MakeSearchName(bytes, codePage, search)) {
        return false;
    }
    const uint64_t entrySize = FileEntrySize(header.version);
    for (uint64_t i = 0; i < dir.entryCount; ++i) {
        FileEntry candidate;
        if (!EntryAt(uint64_t(dir.firstEntry) + i * entrySize, candidate))
            return false;
        if (candidate.IsDirectory() != wantDirectory)
            continue;
        const uint8_t* name = nullptr;
        uint16_t packCount = 0;
        if (!NameAt(candidate.nameOffset, name, packCount))
            continue;
        // Length and parity are cheap to compare and rule out most names before the bytes are
        // looked at.
        if (packCount != search.packCount || DecodeNameHead(name).parity != search.parity)
            continue;
        if (!std::equal(search.bytes.begin(), search.bytes.end(), name + kNameHeadSize))
            continue;
        entry = candidate;
        return true;
    }
    return false;
}

bool Archive::Find(std::string_view innerPath, FileEntry& entry) const {
    std::vector<std::string> components;
    SplitComponents(innerPath, components);
    return Find(components, entry);
}

// All parts but the last must lead through folders, and the last must be a file. For "a/../b.png"
// the walk enters a, returns to its parent and looks for b.png there.
bool Archive::Find(const std::vector<std::string>& components, FileEntry& entry) const {
    if (components.empty())
        return false;
    // The walk keeps its own current directory, so the archive's stays the
    // root whatever a lookup does.
    uint32_t current = 0;
    DirRecord dir;
    if (!DirAt(current, dir))
        return false;
    for (size_t i = 0; i + 1 < components.size(); ++i) {
        const std::string& part = components[i];
        if (part == "\\" || part == "/") {
            current = 0;
        } else if (part == "..") {
            if (dir.parent == kNone)
                return false;
            current = dir.parent;
        } else if (part != ".") {
            FileEntry sub;
            if (!FindInDir(dir, part, true, sub))
                return false;
            // For a folder, dataOffset is the position of its record in the directory table, not a
            // place in the data area.
            current = sub.dataOffset;
        }
        if (!DirAt(current, dir))
            return false;
    }
    return FindInDir(dir, components.back(), false, entry);
}

// Picks the size the data takes up in the archive, which for a compressed file is the packed one,
// and compares without a sum that could overflow.
bool Archive::DataInBounds(const FileEntry& entry) const {
    const uint64_t stored = IsStored(entry) ? entry.size : entry.packedSize;
    const uint64_t start = DataOffset(entry);
    return start <= fileSize && stored <= fileSize - start;
}

bool Archive::ReadFile(const FileEntry& entry, std::vector<uint8_t>& out) const {
    out.clear();
    if (entry.IsDirectory() || !DataInBounds(entry))
        return false;
    if (IsStored(entry)) {
        out.resize(entry.size);
        return ReadAt(DataOffset(entry), out.data(), out.size());
    }
    std::vector<uint8_t> packed(entry.packedSize);
    if (!ReadAt(DataOffset(entry), packed.data(), packed.size()))
        return false;
    // The block states its own unpacked size; it must agree with the entry, because the output
    // buffer is sized from the entry.
    BlockHead head;
    if (!ReadBlockHead(packed.data(), packed.size(), head) || head.unpackedSize != entry.size) {
        return false;
    }
    out.resize(entry.size);
    if (!Decompress(packed.data(), packed.size(), out.data(), out.size())) {
        out.clear();
        return false;
    }
    return true;
}

// Reads the second copy of the name, behind the one FindInDir compares with. It ends at the first
// zero byte or, without one, at the end of the copy.
bool Archive::EntryName(const FileEntry& entry, std::string& utf8) const {
    const uint8_t* name = nullptr;
    uint16_t packCount = 0;
    if (!NameAt(entry.nameOffset, name, packCount))
        return false;
    const uint8_t* written = name + kNameHeadSize + NameCopySize(packCount);
    size_t length = 0;
    while (length < NameCopySize(packCount) && written[length] != 0)
        ++length;
    return FromArchiveCharset(std::string_view(reinterpret_cast<const char*>(written), length),
                              NameCodePage(header.version, header.codePage), utf8);
}

bool Archive::List(std::vector<Item>& out, std::string* why) const {
    std::set<uint32_t> seen;
    return ListDir(0, "", 0, seen, out, why);
}

// Goes depth first, adding a folder before its contents. `seen` and `out` are shared by the whole
// recursion, so the checks on them cover the entire tree, not one branch.
bool Archive::ListDir(uint32_t dirOffset, const std::string& prefix, int depth,
                      std::set<uint32_t>& seen, std::vector<Item>& out, std::string* why) const {
    if (depth > kMaxDepth)
        return Fail(why, "has folders nested too deep");
    // Every folder has one record and every entry one folder. A record met
    // twice would make the tree endless (a loop) or explode (shared records),
    // and more entries than the table holds means entries are shared.
    if (!seen.insert(dirOffset).second) {
        return Fail(why, "has a folder that appears twice in its own tree");
    }
    DirRecord dir;
    if (!DirAt(dirOffset, dir))
        return Fail(why, "has a folder record outside its table");
    const uint64_t entrySize = FileEntrySize(header.version);
    // filesEnd_ is never below the table's start, so the subtraction cannot wrap. A table of 440
    // bytes with entries of 44 bytes allows 10 items.
    const uint64_t tableEntries = (filesEnd_ - header.fileTableStart) / entrySize;
    for (uint64_t i = 0; i < dir.entryCount; ++i) {
        if (out.size() >= tableEntries)
            return Fail(why, "lists more entries than it holds");
        FileEntry entry;
        if (!EntryAt(uint64_t(dir.firstEntry) + i * entrySize, entry)) {
            return Fail(why, "has a file entry outside its table");
        }
        std::string name;
        if (!EntryName(entry, name))
            return Fail(why, "has a name that cannot be read");
        // The list gets a copy, so item.path stays valid below even when deeper calls make the
        // vector reallocate.
        Item item{prefix + name, entry};
        out.push_back(item);
        if (entry.IsDirectory() &&
            !ListDir(entry.dataOffset, item.path + "/", depth + 1, seen, out, why)) {
            return false;
        }
    }
    return true;
}

}  // namespace archive
