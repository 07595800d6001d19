#include "archive/ArchiveKey.h"

#include <cstring>

namespace archive {

namespace {

// Without a key string every byte starts as this filler.
constexpr uint8_t kFiller = 0xAA;
// An archive that does not open with the derived key is tried with this.
constexpr uint8_t kFallbackByte = 0x00;

// Each position of the key has its own fixed mix of complement, rotation and
// exclusive-or, so that a repeated key string does not give a repeated key.
struct KeyStep {
    bool complement;
    int rotate;
    uint8_t mask;
};
constexpr KeyStep kSteps[kKeySize] = {
    {true, 3, 0x5A}, {false, 5, 0xC3}, {true, 1, 0x96}, {false, 7, 0x3C},
    {true, 2, 0xE1}, {false, 4, 0x78}, {true, 6, 0x0F}, {false, 3, 0xA5},
    {true, 5, 0x69}, {false, 1, 0xD2}, {true, 7, 0x4B}, {false, 2, 0xB4},
};

uint8_t RotateLeft(uint8_t v, int n) {
    return uint8_t((v << n) | (v >> (8 - n)));
}

}  // namespace

ArchiveKey ArchiveKey::FromString(std::string_view keyString) {
    ArchiveKey key;
    for (size_t i = 0; i < kKeySize; ++i) {
        uint8_t b = keyString.empty() ? kFiller : uint8_t(keyString[i % keyString.size()]);
        const KeyStep& step = kSteps[i];
        if (step.complement)
            b = uint8_t(~b);
        b = RotateLeft(b, step.rotate);
        key.bytes[i] = uint8_t(b ^ step.mask);
    }
    return key;
}

ArchiveKey ArchiveKey::Fallback() {
    ArchiveKey key;
    key.bytes.fill(kFallbackByte);
    return key;
}

void Unscramble(uint8_t* data, size_t size, uint64_t offset, const ArchiveKey& key) {
    if (size == 0)
        return;
    // 48 bytes hold the key four times over and fill three 16-byte words
    // exactly, so the bulk of the pass is wide exclusive-ors of a fixed
    // pattern; only the ragged end goes byte by byte.
    constexpr size_t kSpan = 48;
    alignas(16) uint8_t pattern[kSpan];
    const size_t phase = size_t(offset % kKeySize);
    for (size_t i = 0; i < kSpan; ++i)
        pattern[i] = key.bytes[(phase + i) % kKeySize];
    uint64_t words[kSpan / 8];
    std::memcpy(words, pattern, kSpan);

    size_t i = 0;
    for (; i + kSpan <= size; i += kSpan) {
        uint64_t chunk[kSpan / 8];
        std::memcpy(chunk, data + i, kSpan);
        for (size_t w = 0; w < kSpan / 8; ++w)
            chunk[w] ^= words[w];
        std::memcpy(data + i, chunk, kSpan);
    }
    for (size_t j = 0; i < size; ++i, ++j)
        data[i] ^= pattern[j];
}

}  // namespace archive
