// Unpacks the input as a compressed block, then packs the input and checks
// that it unpacks to itself.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "archive/Compression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    archive::BlockHead head;
    if (archive::ReadBlockHead(data, size, head)) {
        std::vector<uint8_t> out(head.unpackedSize);
        archive::Decompress(data, size, out.data(), out.size());
    }

    const std::vector<uint8_t> block = archive::Compress(data, size);
    std::vector<uint8_t> back(size);
    if (!archive::Decompress(block.data(), block.size(), back.data(), back.size()) ||
        (size > 0 && std::memcmp(back.data(), data, size) != 0)) {
        __builtin_trap();
    }
    return 0;
}
