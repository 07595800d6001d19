#include "archive/ArchiveWriter.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveName.h"
#include "archive/Compression.h"

namespace archive {

namespace {

constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ull;  // 1970 in FILETIME
constexpr uint32_t kFileAttributeArchive = 0x20;

bool Fail(std::string* why, const std::string& reason) {
    if (why != nullptr)
        *why = reason;
    return false;
}

struct PackedData {
    std::vector<uint8_t> block;  // empty: stored as it is
};

// Compresses every file, spread over the machine's cores: the match finder
// is the whole cost of packing.
void CompressAll(const std::vector<const PackNode*>& files, std::vector<PackedData>& packed) {
    packed.assign(files.size(), {});
    const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    // Largest first, so that one big file does not run alone at the end.
    std::vector<size_t> order(files.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return files[a]->data.size() > files[b]->data.size(); });
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < order.size(); i = next++) {
            const std::vector<uint8_t>& data = files[order[i]]->data;
            if (data.empty())
                continue;
            std::vector<uint8_t> block = Compress(data.data(), data.size());
            if (!block.empty() && WorthCompressing(block.size(), data.size()))
                packed[order[i]].block = std::move(block);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < cores; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
}

// Files in the order their entries are written: folder by folder, breadth
// first, each folder's children in the order given.
void CollectFiles(const PackNode& root, std::vector<const PackNode*>& files) {
    std::vector<const PackNode*> folders{&root};
    for (size_t f = 0; f < folders.size(); ++f) {
        for (const PackNode& child : folders[f]->children) {
            if (child.directory) {
                folders.push_back(&child);
            } else {
                files.push_back(&child);
            }
        }
    }
}

// A name as the archive keeps it: in Shift-JIS, and in search form.
struct EntryName {
    std::string bytes;
    SearchName search;
};

// Checks every name of the tree and gives its archive form, in the order the
// entries are written: folder by folder, breadth first, each folder's
// children in the order given. False, with the reason, at the first name
// that could not be found again once written.
bool CheckNames(const PackNode& root, std::vector<EntryName>& names, std::string* why) {
    names.clear();
    std::vector<const PackNode*> folders{&root};
    for (size_t f = 0; f < folders.size(); ++f) {
        std::set<std::string> seen;
        for (const PackNode& child : folders[f]->children) {
            EntryName name;
            // Separators, "." and ".." steer a lookup instead of naming an
            // entry: such a name could never be found again.
            if (child.name.empty() || child.name == "." || child.name == ".." ||
                child.name.find_first_of("\\/") != std::string::npos) {
                return Fail(why, "the name \"" + child.name + "\" cannot be looked up");
            }
            if (!ToArchiveCharset(child.name, kCodePageShiftJis, name.bytes) ||
                name.bytes.find('\0') != std::string::npos) {
                return Fail(why, "the name \"" + child.name + "\" cannot be written in Shift-JIS");
            }
            if (!MakeSearchName(name.bytes, kCodePageShiftJis, name.search)) {
                return Fail(why, "the name \"" + child.name + "\" is too long");
            }
            const std::vector<uint8_t>& search = name.search.bytes;
            if (!seen.insert(std::string(search.begin(), search.end())).second) {
                return Fail(why,
                            "two names in one folder differ only in case: \"" + child.name + "\"");
            }
            names.push_back(std::move(name));
            if (child.directory)
                folders.push_back(&child);
        }
    }
    return true;
}

// The data area: the stored bytes of every file, in the order of `files`.
struct DataArea {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> offsets;  // of each file, from the start of the area
};

bool LayOutData(const std::vector<const PackNode*>& files, const std::vector<PackedData>& packed,
                DataArea& data, std::string* why) {
    data.offsets.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const std::vector<uint8_t>& bytes =
            packed[i].block.empty() ? files[i]->data : packed[i].block;
        if (data.bytes.size() + bytes.size() > 0xFFFFFFFFull - kHeaderSizeV4) {
            return Fail(why, "the data is too large for one archive");
        }
        data.offsets[i] = uint32_t(data.bytes.size());
        data.bytes.insert(data.bytes.end(), bytes.begin(), bytes.end());
    }
    return true;
}

// The three parts of the table block.
struct Tables {
    std::vector<uint8_t> names;
    std::vector<uint8_t> entries;
    std::vector<uint8_t> records;
};

// Encodes the name, file entry and folder record of every node. Folders go
// breadth first: each folder's entries are contiguous in the file table, and
// its record sits at its index times kDirRecordSize in the folder table.
void EncodeEntries(const PackNode& root, const std::vector<EntryName>& entryNames,
                   const std::vector<PackedData>& packed, const DataArea& data, Tables& t) {
    struct Pending {
        const PackNode* node;
        uint32_t selfEntry;
        uint32_t parent;
    };
    std::vector<Pending> folders{{&root, kNone, kNone}};
    size_t entryIndex = 0;
    size_t fileIndex = 0;
    for (size_t f = 0; f < folders.size(); ++f) {
        const PackNode& folder = *folders[f].node;
        DirRecord dir;
        dir.selfEntry = folders[f].selfEntry;
        dir.parent = folders[f].parent;
        dir.entryCount = uint32_t(folder.children.size());
        dir.firstEntry = uint32_t(t.entries.size());
        uint8_t record[kDirRecordSize];
        EncodeDirRecord(dir, record);
        t.records.insert(t.records.end(), record, record + kDirRecordSize);

        for (const PackNode& child : folder.children) {
            const EntryName& name = entryNames[entryIndex++];
            const SearchName& search = name.search;
            FileEntry entry;
            entry.nameOffset = uint32_t(t.names.size());
            uint8_t nameHead[kNameHeadSize];
            EncodeNameHead({search.packCount, search.parity}, nameHead);
            t.names.insert(t.names.end(), nameHead, nameHead + kNameHeadSize);
            t.names.insert(t.names.end(), search.bytes.begin(), search.bytes.end());
            const size_t written = t.names.size();
            t.names.insert(t.names.end(), name.bytes.begin(), name.bytes.end());
            t.names.resize(written + NameCopySize(search.packCount), 0);

            entry.created = child.created;
            entry.accessed = child.accessed;
            entry.written = child.written;
            if (child.directory) {
                entry.attributes = kDirectoryBit;
                entry.dataOffset = uint32_t(folders.size() * kDirRecordSize);
                entry.size = 0;
                entry.packedSize = kStored;
                folders.push_back(
                    {&child, uint32_t(t.entries.size()), uint32_t(f * kDirRecordSize)});
            } else {
                const size_t i = fileIndex++;
                entry.attributes = kFileAttributeArchive;
                entry.dataOffset = data.offsets[i];
                entry.size = uint32_t(child.data.size());
                entry.packedSize =
                    packed[i].block.empty() ? kStored : uint32_t(packed[i].block.size());
            }
            uint8_t bytes[kFileEntrySize];
            EncodeFileEntry(entry, bytes);
            t.entries.insert(t.entries.end(), bytes, bytes + kFileEntrySize);
        }
    }
}

// Lays out the whole archive, unscrambled: the header, the data area, then
// the table block of names, file entries and folder records.
bool WriteHeaderAndParts(const DataArea& data, const Tables& t, std::vector<uint8_t>& out,
                         std::string* why) {
    const uint64_t tableSize = uint64_t(t.names.size()) + t.entries.size() + t.records.size();
    const uint64_t tableStart = kHeaderSizeV4 + uint64_t(data.bytes.size());
    if (tableStart + tableSize > 0xFFFFFFFFull) {
        return Fail(why, "the archive would be too large");
    }
    ArchiveHeader h;
    h.magic = kMagic;
    h.version = kNewestVersion;
    h.tableSize = uint32_t(tableSize);
    h.dataStart = uint32_t(kHeaderSizeV4);
    h.tableStart = uint32_t(tableStart);
    h.fileTableStart = uint32_t(t.names.size());
    h.dirTableStart = uint32_t(t.names.size() + t.entries.size());
    h.codePage = kCodePageShiftJis;
    static_assert(kNewestVersion >= 4, "the header written is the one with a code page");
    out.resize(size_t(tableStart + tableSize));
    EncodeHeader(h, out.data());
    uint8_t* p = out.data() + kHeaderSizeV4;
    p = std::copy(data.bytes.begin(), data.bytes.end(), p);
    p = std::copy(t.names.begin(), t.names.end(), p);
    p = std::copy(t.entries.begin(), t.entries.end(), p);
    std::copy(t.records.begin(), t.records.end(), p);
    return true;
}

}  // namespace

uint64_t FileTimeFromUnix(int64_t seconds) {
    if (seconds < 0)
        return kFileTimeUnixEpoch - uint64_t(-seconds) * 10000000ull;
    return kFileTimeUnixEpoch + uint64_t(seconds) * 10000000ull;
}

int64_t UnixFromFileTime(uint64_t fileTime) {
    return (int64_t(fileTime) - int64_t(kFileTimeUnixEpoch)) / 10000000;
}

bool WriteArchive(const PackNode& root, const ArchiveKey& key, std::vector<uint8_t>& out,
                  std::string* why) {
    out.clear();
    std::vector<EntryName> entryNames;
    if (!CheckNames(root, entryNames, why))
        return false;
    std::vector<const PackNode*> files;
    CollectFiles(root, files);
    std::vector<PackedData> packed;
    CompressAll(files, packed);
    DataArea data;
    if (!LayOutData(files, packed, data, why))
        return false;
    Tables tables;
    EncodeEntries(root, entryNames, packed, data, tables);
    if (!WriteHeaderAndParts(data, tables, out, why))
        return false;
    Unscramble(out.data(), out.size(), 0, key);
    return true;
}

}  // namespace archive
