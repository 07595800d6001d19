// The twelve-byte key of an archive and the scrambling it drives: byte k of
// the file is stored exclusive-ored with key[k mod 12].
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace archive {

constexpr size_t kKeySize = 12;

struct ArchiveKey {
    std::array<uint8_t, kKeySize> bytes{};

    bool operator==(const ArchiveKey&) const = default;

    // Derived from a key string; an empty string counts as none and gives the
    // key of the filler bytes.
    static ArchiveKey FromString(std::string_view keyString);
    // Tried when an archive does not open with the derived key.
    static ArchiveKey Fallback();
};

// Exclusive-ors `size` bytes that lie at absolute offset `offset` of the
// archive file. Scrambling and unscrambling are the same operation.
void Unscramble(uint8_t* data, size_t size, uint64_t offset, const ArchiveKey& key);

}  // namespace archive
