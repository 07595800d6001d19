// Opens the input as an archive and reads every file in it. Inputs are
// archives before scrambling: the fallback key, all zero bytes, opens them
// as they are, so the fuzzer works on the structure itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveKey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    auto opened = archive::Archive::OpenBytes(
        std::move(bytes), archive::ArchiveKey::FromString(NIGHTGLAZE_ARCHIVE_KEY));
    if (!opened)
        return 0;
    std::vector<archive::Archive::Item> items;
    opened->List(items);
    std::vector<uint8_t> out;
    for (const archive::Archive::Item& item : items) {
        archive::FileEntry found;
        opened->Find(item.path, found);
        if (!item.entry.IsDirectory())
            opened->ReadFile(item.entry, out);
    }
    // Lookups of names that may or may not be there, through folders.
    for (const char* path : {"star.png", "data\\..\\ひよこ5.png", "a/b/c/deep.txt", "\\x", ".."}) {
        archive::FileEntry found;
        if (opened->Find(path, found))
            opened->ReadFile(found, out);
    }
    return 0;
}
