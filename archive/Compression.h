// The compressed blocks of data.dat: a 9-byte head (unpacked size, block
// size, escape byte) and a stream of literals and back-references. The
// reader, the packer and the benchmarks share these two functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace archive {

// What a block's head says. False when the head is cut short or cannot be
// true (a block size outside what is there, an unpacked size that the stream
// could never produce).
struct BlockHead {
    uint32_t unpackedSize = 0;
    uint32_t blockSize = 0;
    uint8_t escape = 0;
};
bool ReadBlockHead(const uint8_t* block, size_t available, BlockHead& head);

// Unpacks a block into exactly `outSize` bytes. False, with `out` in an
// unspecified state, when the block is broken: a token cut short, a
// reference before the start of the output or past its end, a distance width
// that does not exist, or a stream that ends before the output is full.
bool Decompress(const uint8_t* block, size_t available, uint8_t* out, size_t outSize);

// Packs `size` bytes into a whole block, head included. Inputs of 4 GiB or
// more cannot be described by the head and give an empty result.
std::vector<uint8_t> Compress(const uint8_t* data, size_t size);

// The escape byte for `data`: the value that occurs least often, the highest
// among equally rare ones.
uint8_t ChooseEscape(const uint8_t* data, size_t size);

}  // namespace archive
