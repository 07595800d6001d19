// The layout of data.dat: a header, a data area and a table block (names,
// file entries, directory records). Every integer is little-endian and every
// byte of the file is scrambled with the archive key by its absolute offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace archive {

constexpr uint16_t kMagic = 0x5844;  // "DX"
constexpr uint16_t kNewestVersion = 4;
constexpr size_t kHeaderSizeOld = 24;     // versions 0 to 3
constexpr size_t kHeaderSizeV4 = 28;      // version 4 adds the code page
constexpr size_t kFileEntrySizeOld = 40;  // versions 0 and 1
constexpr size_t kFileEntrySize = 44;     // from version 2: adds the packed size
constexpr size_t kDirRecordSize = 16;
constexpr size_t kBlockHeaderSize = 9;  // unpacked size, block size, escape byte
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kStored = 0xFFFFFFFFu;  // packedSize of a file kept raw
constexpr uint32_t kDirectoryBit = 0x10;
constexpr uint32_t kCodePageShiftJis = 932;

// Back-references reach this far and copy at most this much.
constexpr uint32_t kMinMatch = 4;
constexpr uint32_t kMaxMatch = 8195;
constexpr uint32_t kMaxDistance = 16777216;

inline size_t HeaderSize(uint16_t version) {
    return version >= 4 ? kHeaderSizeV4 : kHeaderSizeOld;
}
inline size_t FileEntrySize(uint16_t version) {
    return version >= 2 ? kFileEntrySize : kFileEntrySizeOld;
}

inline uint16_t Read16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t Read64(const uint8_t* p) {
    return uint64_t(Read32(p)) | (uint64_t(Read32(p + 4)) << 32);
}
inline void Write16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void Write32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline void Write64(uint8_t* p, uint64_t v) {
    Write32(p, uint32_t(v));
    Write32(p + 4, uint32_t(v >> 32));
}

struct ArchiveHeader {
    uint16_t magic = 0;
    uint16_t version = 0;
    uint32_t tableSize = 0;
    uint32_t dataStart = 0;
    uint32_t tableStart = 0;
    uint32_t fileTableStart = 0;
    uint32_t dirTableStart = 0;
    uint32_t codePage = 0;  // 0 before version 4, whose names are Shift-JIS
};

struct FileEntry {
    uint32_t nameOffset = 0;
    uint32_t attributes = 0;
    uint64_t created = 0;
    uint64_t accessed = 0;
    uint64_t written = 0;
    uint32_t dataOffset = 0;
    uint32_t size = 0;
    uint32_t packedSize = kStored;

    bool IsDirectory() const { return (attributes & kDirectoryBit) != 0; }
    bool IsCompressed() const { return packedSize != kStored; }
};

struct DirRecord {
    uint32_t selfEntry = kNone;
    uint32_t parent = kNone;
    uint32_t entryCount = 0;
    uint32_t firstEntry = 0;
};

// The head of a name entry; the search form and the written form of the
// name follow it, each NameCopySize(packCount) bytes.
struct NameHead {
    uint16_t packCount = 0;
    uint16_t parity = 0;
};
constexpr size_t kNameHeadSize = 4;
inline size_t NameCopySize(uint16_t packCount) {
    return size_t(packCount) * 4;
}

// Where each field sits. The reader and the writer go through these and
// nothing else, so a record's layout is written down once (ArchiveFormat.cpp).

// Magic and version open every header, whatever its version.
uint16_t HeaderMagic(const uint8_t* p);
uint16_t HeaderVersion(const uint8_t* p);
// `p` holds HeaderSize(version) bytes, the version being the one at p + 2;
// the code page is 0 before version 4.
ArchiveHeader DecodeHeader(const uint8_t* p);
// Writes HeaderSize(h.version) bytes.
void EncodeHeader(const ArchiveHeader& h, uint8_t* p);

// `p` holds FileEntrySize(version) bytes; packedSize is kStored before
// version 2.
FileEntry DecodeFileEntry(const uint8_t* p, uint16_t version);
// Writes the newest form, kFileEntrySize bytes.
void EncodeFileEntry(const FileEntry& e, uint8_t* p);

DirRecord DecodeDirRecord(const uint8_t* p);
void EncodeDirRecord(const DirRecord& d, uint8_t* p);

NameHead DecodeNameHead(const uint8_t* p);
void EncodeNameHead(const NameHead& n, uint8_t* p);

}  // namespace archive
