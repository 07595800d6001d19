/*
 * Converts the archive's header, file entries, directory records and name heads between raw bytes
 * and structs. Decoders and encoders share one set of offsets, so a layout change made there
 * reaches both directions. Nothing here checks lengths: the caller must make sure that the whole
 * record lies behind the pointer, and that the bytes are already unscrambled before decoding.
 */
#include "archive/ArchiveFormat.h"

namespace archive {

namespace {

// Header: magic, version, tableSize, dataStart, tableStart, fileTableStart,
// dirTableStart, and from version 4 the code page.
constexpr size_t kMagicAt = 0;
constexpr size_t kVersionAt = 2;
constexpr size_t kTableSizeAt = 4;
constexpr size_t kDataStartAt = 8;
constexpr size_t kTableStartAt = 12;
constexpr size_t kFileTableStartAt = 16;
constexpr size_t kDirTableStartAt = 20;
// Older headers end here, at 24 bytes; the code page extends them to 28.
constexpr size_t kCodePageAt = 24;

// File entry: name, attributes, three times, data, sizes; the packed size
// from version 2.
constexpr size_t kNameOffsetAt = 0;
constexpr size_t kAttributesAt = 4;
constexpr size_t kCreatedAt = 8;
constexpr size_t kAccessedAt = 16;
constexpr size_t kWrittenAt = 24;
constexpr size_t kDataOffsetAt = 32;
constexpr size_t kSizeAt = 36;
// Entries before version 2 end here, at 40 bytes; later ones take 44, so the version also decides
// the step from one entry to the next.
constexpr size_t kPackedSizeAt = 40;

// Directory record.
constexpr size_t kSelfEntryAt = 0;
constexpr size_t kParentAt = 4;
constexpr size_t kEntryCountAt = 8;
constexpr size_t kFirstEntryAt = 12;

// Name entry head.
constexpr size_t kPackCountAt = 0;
constexpr size_t kParityAt = 2;

// Ties the offsets to the record sizes declared in the header: moving or adding a last field
// without adjusting the size stops the build.
static_assert(kCodePageAt + 4 == kHeaderSizeV4 && kCodePageAt == kHeaderSizeOld);
static_assert(kPackedSizeAt + 4 == kFileEntrySize && kPackedSizeAt == kFileEntrySizeOld);
static_assert(kFirstEntryAt + 4 == kDirRecordSize);
static_assert(kParityAt + 2 == kNameHeadSize);

}  // namespace

// Separate from DecodeHeader because a key is tested on the first 8 bytes alone, before the full
// header has been read.
uint16_t HeaderMagic(const uint8_t* p) {
    return Read16(p + kMagicAt);
}

uint16_t HeaderVersion(const uint8_t* p) {
    return Read16(p + kVersionAt);
}

ArchiveHeader DecodeHeader(const uint8_t* p) {
    ArchiveHeader h;
    h.magic = HeaderMagic(p);
    h.version = HeaderVersion(p);
    h.tableSize = Read32(p + kTableSizeAt);
    h.dataStart = Read32(p + kDataStartAt);
    h.tableStart = Read32(p + kTableStartAt);
    h.fileTableStart = Read32(p + kFileTableStartAt);
    h.dirTableStart = Read32(p + kDirTableStartAt);
    // An older header has no such field, and the bytes behind it are not part of it, so 0 stands
    // in.
    h.codePage = h.version >= 4 ? Read32(p + kCodePageAt) : 0;
    return h;
}

void EncodeHeader(const ArchiveHeader& h, uint8_t* p) {
    Write16(p + kMagicAt, h.magic);
    Write16(p + kVersionAt, h.version);
    Write32(p + kTableSizeAt, h.tableSize);
    Write32(p + kDataStartAt, h.dataStart);
    Write32(p + kTableStartAt, h.tableStart);
    Write32(p + kFileTableStartAt, h.fileTableStart);
    Write32(p + kDirTableStartAt, h.dirTableStart);
    // For older versions only 24 bytes are written, and whatever follows in the buffer is left
    // untouched.
    if (h.version >= 4)
        Write32(p + kCodePageAt, h.codePage);
}

FileEntry DecodeFileEntry(const uint8_t* p, uint16_t version) {
    FileEntry e;
    e.nameOffset = Read32(p + kNameOffsetAt);
    e.attributes = Read32(p + kAttributesAt);
    e.created = Read64(p + kCreatedAt);
    e.accessed = Read64(p + kAccessedAt);
    e.written = Read64(p + kWrittenAt);
    e.dataOffset = Read32(p + kDataOffsetAt);
    e.size = Read32(p + kSizeAt);
    // In an older table, offset 40 already belongs to the next entry, so it must not be read.
    e.packedSize = version >= 2 ? Read32(p + kPackedSizeAt) : kStored;
    return e;
}

// Takes no version and writes the packed size every time, so `p` needs room for 44 bytes.
void EncodeFileEntry(const FileEntry& e, uint8_t* p) {
    Write32(p + kNameOffsetAt, e.nameOffset);
    Write32(p + kAttributesAt, e.attributes);
    Write64(p + kCreatedAt, e.created);
    Write64(p + kAccessedAt, e.accessed);
    Write64(p + kWrittenAt, e.written);
    Write32(p + kDataOffsetAt, e.dataOffset);
    Write32(p + kSizeAt, e.size);
    Write32(p + kPackedSizeAt, e.packedSize);
}

DirRecord DecodeDirRecord(const uint8_t* p) {
    DirRecord d;
    d.selfEntry = Read32(p + kSelfEntryAt);
    d.parent = Read32(p + kParentAt);
    d.entryCount = Read32(p + kEntryCountAt);
    d.firstEntry = Read32(p + kFirstEntryAt);
    return d;
}

void EncodeDirRecord(const DirRecord& d, uint8_t* p) {
    Write32(p + kSelfEntryAt, d.selfEntry);
    Write32(p + kParentAt, d.parent);
    Write32(p + kEntryCountAt, d.entryCount);
    Write32(p + kFirstEntryAt, d.firstEntry);
}

// The head is 4 bytes: pack count first, then parity; the two copies of the name follow it.
NameHead DecodeNameHead(const uint8_t* p) {
    return {Read16(p + kPackCountAt), Read16(p + kParityAt)};
}

void EncodeNameHead(const NameHead& n, uint8_t* p) {
    Write16(p + kPackCountAt, n.packCount);
    Write16(p + kParityAt, n.parity);
}

}  // namespace archive
