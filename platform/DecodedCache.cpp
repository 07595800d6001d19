/*
 * Keeps decoded data in one list, newest use first, so that a load can share an earlier result
 * instead of decoding again. MakeDecodedKey builds the key, Find moves a hit to the front, and
 * Insert puts a new entry there and then trims. The order matters to Trim, which walks from the
 * front and so spends the idle budget on recent entries first.
 */
#include "platform/DecodedCache.h"

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

// Four independent lanes of eight bytes, so the multiplies overlap: a 4 MB
// sound hashes in a fraction of a millisecond.
uint64_t HashBytes(const std::vector<uint8_t>& bytes) {
    constexpr uint64_t kPrime1 = 0x9E3779B97F4A7C15ull;
    constexpr uint64_t kPrime2 = 0xBF58476D1CE4E5B9ull;
    uint64_t lanes[4] = {kPrime1, kPrime2, ~kPrime1, ~kPrime2};
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k) {
            uint64_t word;
            std::memcpy(&word, data + i + 8 * k, 8);
            const uint64_t h = (lanes[k] ^ (word * kPrime1)) * kPrime2;
            lanes[k] = (h << 31) | (h >> 33);
        }
    }
    // The size seeds the hash because the tail is padded with zeros: without it, a lone byte 1 and
    // the bytes 1, 0 would hash alike.
    uint64_t h = size;
    for (uint64_t lane : lanes)
        h = Mix(h ^ lane) * kPrime1;
    // Fewer than 32 bytes are left here. For a size of 61, one block takes 32, three words take 24
    // and the tail the last 5.
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        h = Mix(h ^ word) * kPrime2;
    }
    uint64_t tail = 0;
    if (i < size)
        std::memcpy(&tail, data + i, size - i);
    return Mix(h ^ tail);
}

}  // namespace

DecodedKey MakeDecodedKey(const char* path, const std::vector<uint8_t>& bytes, int kind) {
    DecodedKey key;
    key.path = path != nullptr ? path : "";
    std::replace(key.path.begin(), key.path.end(), '\\', '/');
    key.hash = HashBytes(bytes);
    key.size = bytes.size();
    key.kind = kind;
    return key;
}

DecodedCache& DecodedCache::Instance() {
    static DecodedCache cache;
    return cache;
}

std::shared_ptr<void> DecodedCache::Find(const DecodedKey& key) {
    if (!enabled)
        return nullptr;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key == key) {
            // Splicing relinks the node without copying it, so the hit is now the front entry.
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().value;
        }
    }
    return nullptr;
}

void DecodedCache::Insert(const DecodedKey& key, std::shared_ptr<void> value, size_t bytes) {
    if (!enabled)
        return;
    // A key has at most one entry. Handles that share the replaced value keep it alive themselves.
    std::erase_if(entries_, [&key](const Entry& e) { return e.key == key; });
    entries_.push_front(Entry{key, std::move(value), bytes});
    Trim();
}

void DecodedCache::Trim() {
    // Only the copies no handle holds count; those held cost nothing extra.
    size_t idle = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->value.use_count() == 1) {
            // An entry that does not fit is dropped, but the walk goes on, so an older, smaller
            // one may stay: of idle 5, 4 and 2 MB, the 5 and the 2 are kept.
            if (idle + it->bytes > kIdleBudget) {
                it = entries_.erase(it);
                continue;
            }
            idle += it->bytes;
        }
        ++it;
    }
}

void DecodedCache::Clear() {
    entries_.clear();
}

size_t DecodedCache::IdleBytes() const {
    size_t idle = 0;
    for (const Entry& e : entries_)
        idle += e.value.use_count() == 1 ? e.bytes : 0;
    return idle;
}

}  // namespace kit
