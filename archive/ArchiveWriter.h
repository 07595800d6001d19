// Writes archives in the form the reader reads: version 4, names in
// Shift-JIS (code page 932), each file compressed when that saves at least a
// 32nd of it and stored otherwise, the whole file scrambled with the key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveKey.h"

namespace archive {

// Whether a file of `size` bytes is kept compressed as `packedSize` bytes. A
// compressed file is unpacked whole when it is opened, where a stored one
// is read piece by piece as it is wanted (the music as it plays), so a few
// bytes saved are not worth it.
inline bool WorthCompressing(size_t packedSize, size_t size) {
    return packedSize <= size - size / 32;
}

// A file or folder to be packed. Children are written in the order given.
struct PackNode {
    std::string name;  // UTF-8; empty for the root
    bool directory = false;
    std::vector<uint8_t> data;
    uint64_t created = 0;  // Windows FILETIME
    uint64_t accessed = 0;
    uint64_t written = 0;
    std::vector<PackNode> children;
};

// FILETIME (100 ns steps since 1601) from seconds since 1970, and back.
uint64_t FileTimeFromUnix(int64_t seconds);
int64_t UnixFromFileTime(uint64_t fileTime);

// Builds the archive of the tree under `root` into `out`. False, with the
// reason, when a name has no Shift-JIS form, two names in one folder differ
// only in case, or the archive would pass what 32-bit offsets reach.
bool WriteArchive(const PackNode& root, const ArchiveKey& key, std::vector<uint8_t>& out,
                  std::string* why = nullptr);

}  // namespace archive
