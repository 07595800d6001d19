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
            if (!block.empty() && block.size() < data.size())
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
    std::vector<const PackNode*> files;
    CollectFiles(root, files);
    std::vector<PackedData> packed;
    CompressAll(files, packed);

    // The data area, file by file in the order the entries will name them.
    std::vector<uint8_t> data;
    std::vector<uint32_t> dataOffsets(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const std::vector<uint8_t>& bytes =
            packed[i].block.empty() ? files[i]->data : packed[i].block;
        if (data.size() + bytes.size() > 0xFFFFFFFFull - kHeaderSizeV4) {
            return Fail(why, "the data is too large for one archive");
        }
        dataOffsets[i] = uint32_t(data.size());
        data.insert(data.end(), bytes.begin(), bytes.end());
    }

    // Folders breadth first: each folder's entries are contiguous in the file
    // table, and its record sits at its index times 16 in the folder table.
    std::vector<uint8_t> names;
    std::vector<uint8_t> entries;
    std::vector<uint8_t> records;
    struct Pending {
        const PackNode* node;
        uint32_t selfEntry;
        uint32_t parent;
    };
    std::vector<Pending> folders{{&root, kNone, kNone}};
    size_t fileIndex = 0;
    for (size_t f = 0; f < folders.size(); ++f) {
        const PackNode& folder = *folders[f].node;
        uint8_t record[kDirRecordSize];
        Write32(record, folders[f].selfEntry);
        Write32(record + 4, folders[f].parent);
        Write32(record + 8, uint32_t(folder.children.size()));
        Write32(record + 12, uint32_t(entries.size()));
        records.insert(records.end(), record, record + kDirRecordSize);

        std::set<std::string> seen;
        for (const PackNode& child : folder.children) {
            std::string bytes;
            SearchName search;
            // Separators, "." and ".." steer a lookup instead of naming an
            // entry: such a name could never be found again.
            if (child.name.empty() || child.name == "." || child.name == ".." ||
                child.name.find_first_of("\\/") != std::string::npos) {
                return Fail(why, "the name \"" + child.name + "\" cannot be looked up");
            }
            if (!ToArchiveCharset(child.name, kCodePageShiftJis, bytes) ||
                bytes.find('\0') != std::string::npos) {
                return Fail(why, "the name \"" + child.name + "\" cannot be written in Shift-JIS");
            }
            if (!MakeSearchName(bytes, kCodePageShiftJis, search)) {
                return Fail(why, "the name \"" + child.name + "\" is too long");
            }
            if (!seen.insert(std::string(search.bytes.begin(), search.bytes.end())).second) {
                return Fail(why,
                            "two names in one folder differ only in case: \"" + child.name + "\"");
            }
            const uint32_t nameOffset = uint32_t(names.size());
            uint8_t nameHead[4];
            Write16(nameHead, search.packCount);
            Write16(nameHead + 2, search.parity);
            names.insert(names.end(), nameHead, nameHead + 4);
            names.insert(names.end(), search.bytes.begin(), search.bytes.end());
            const size_t written = names.size();
            names.insert(names.end(), bytes.begin(), bytes.end());
            names.resize(written + search.bytes.size(), 0);

            uint8_t entry[kFileEntrySize] = {};
            Write32(entry, nameOffset);
            Write64(entry + 8, child.created);
            Write64(entry + 16, child.accessed);
            Write64(entry + 24, child.written);
            if (child.directory) {
                Write32(entry + 4, kDirectoryBit);
                Write32(entry + 32, uint32_t((folders.size()) * kDirRecordSize));
                Write32(entry + 36, 0);
                Write32(entry + 40, kStored);
                folders.push_back({&child, uint32_t(entries.size()), uint32_t(f * kDirRecordSize)});
            } else {
                const size_t i = fileIndex++;
                Write32(entry + 4, kFileAttributeArchive);
                Write32(entry + 32, dataOffsets[i]);
                Write32(entry + 36, uint32_t(child.data.size()));
                Write32(entry + 40,
                        packed[i].block.empty() ? kStored : uint32_t(packed[i].block.size()));
            }
            entries.insert(entries.end(), entry, entry + kFileEntrySize);
        }
    }

    const uint64_t tableSize = uint64_t(names.size()) + entries.size() + records.size();
    const uint64_t tableStart = kHeaderSizeV4 + uint64_t(data.size());
    if (tableStart + tableSize > 0xFFFFFFFFull) {
        return Fail(why, "the archive would be too large");
    }
    out.resize(size_t(tableStart + tableSize));
    uint8_t* h = out.data();
    Write16(h, kMagic);
    Write16(h + 2, kNewestVersion);
    Write32(h + 4, uint32_t(tableSize));
    Write32(h + 8, uint32_t(kHeaderSizeV4));
    Write32(h + 12, uint32_t(tableStart));
    Write32(h + 16, uint32_t(names.size()));
    Write32(h + 20, uint32_t(names.size() + entries.size()));
    Write32(h + 24, kCodePageShiftJis);
    uint8_t* p = out.data() + kHeaderSizeV4;
    p = std::copy(data.begin(), data.end(), p);
    p = std::copy(names.begin(), names.end(), p);
    p = std::copy(entries.begin(), entries.end(), p);
    std::copy(records.begin(), records.end(), p);
    Unscramble(out.data(), out.size(), 0, key);
    return true;
}

}  // namespace archive
