#include <cstring>

#include "archive/ArchiveFormat.h"
#include "archive/Compression.h"

namespace archive {

bool ReadBlockHead(const uint8_t* block, size_t available, BlockHead& head) {
    if (block == nullptr || available < kBlockHeaderSize)
        return false;
    head.unpackedSize = Read32(block);
    head.blockSize = Read32(block + 4);
    head.escape = block[8];
    if (head.blockSize < kBlockHeaderSize || head.blockSize > available)
        return false;
    // The richest token is four bytes long and yields kMaxMatch bytes, so a
    // stream cannot produce more than this; a larger claim is a lie that
    // would only make the reader allocate for nothing.
    const uint64_t streamBytes = head.blockSize - kBlockHeaderSize;
    const uint64_t ceiling = (streamBytes * kMaxMatch + 3) / 4;
    return head.unpackedSize <= ceiling;
}

namespace {

// A copy from earlier output. The wide paths may write up to 15 bytes past
// the end of the match, so the caller only takes them with that much room.
inline void CopyMatchWide(uint8_t* op, size_t distance, size_t length) {
    const uint8_t* src = op - distance;
    if (distance >= 16) {
        for (size_t i = 0; i < length; i += 16)
            std::memcpy(op + i, src + i, 16);
    } else if (distance >= 8) {
        for (size_t i = 0; i < length; i += 8)
            std::memcpy(op + i, src + i, 8);
    } else if (distance == 1) {
        std::memset(op, *src, length);
    } else {
        for (size_t i = 0; i < length; ++i)
            op[i] = src[i];
    }
}

inline void CopyMatchExact(uint8_t* op, size_t distance, size_t length) {
    const uint8_t* src = op - distance;
    if (distance >= length) {
        std::memcpy(op, src, length);
    } else {
        for (size_t i = 0; i < length; ++i)
            op[i] = src[i];
    }
}

}  // namespace

bool Decompress(const uint8_t* block, size_t available, uint8_t* out, size_t outSize) {
    BlockHead head;
    if (!ReadBlockHead(block, available, head))
        return false;
    if (head.unpackedSize != outSize)
        return false;
    if (outSize > 0 && out == nullptr)
        return false;

    const uint8_t escape = head.escape;
    const uint8_t* ip = block + kBlockHeaderSize;
    const uint8_t* const iend = block + head.blockSize;
    uint8_t* op = out;
    uint8_t* const oend = out + outSize;

    while (ip < iend) {
        if (*ip != escape) {
            // Literals run up to the next escape byte, which the writer chose
            // as the rarest value, so a vectorised scan covers long stretches.
            const void* found = std::memchr(ip, escape, size_t(iend - ip));
            const uint8_t* stop = found ? static_cast<const uint8_t*>(found) : iend;
            const size_t run = size_t(stop - ip);
            if (run > size_t(oend - op))
                return false;
            std::memcpy(op, ip, run);
            op += run;
            ip = stop;
            if (ip == iend)
                break;
        }
        if (iend - ip < 2)
            return false;
        const uint8_t code = ip[1];
        ip += 2;
        if (code == escape) {
            if (op == oend)
                return false;
            *op++ = escape;
            continue;
        }
        const unsigned t = code > escape ? code - 1u : code;
        size_t length = t >> 3;
        if (t & 4) {
            if (ip == iend)
                return false;
            length |= size_t(*ip++) << 5;
        }
        length += kMinMatch;
        const unsigned width = t & 3;
        if (width == 3)
            return false;
        if (size_t(iend - ip) < width + 1)
            return false;
        size_t distance = ip[0];
        if (width >= 1)
            distance |= size_t(ip[1]) << 8;
        if (width == 2)
            distance |= size_t(ip[2]) << 16;
        distance += 1;
        ip += width + 1;
        if (distance > size_t(op - out))
            return false;
        const size_t room = size_t(oend - op);
        if (length > room)
            return false;
        if (room - length >= 16) {
            CopyMatchWide(op, distance, length);
        } else {
            CopyMatchExact(op, distance, length);
        }
        op += length;
    }
    return op == oend;
}

}  // namespace archive
