// Writes archives in the form the reader reads: version 4, names in
// Shift-JIS (code page 932), each file compressed when that makes it smaller
// and stored otherwise, the whole file scrambled with the key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveKey.h"

namespace archive {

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
