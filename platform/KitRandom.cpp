#include "platform/KitRandom.h"

namespace kit {

void KitRandom::Seed(uint64_t seed) {
    state = seed;
}

// SplitMix64: tiny, fast, and every seed (zero included) gives a full-period
// stream.
uint64_t KitRandom::Next() {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int KitRandom::Below(int max) {
    if (max <= 0)
        return 0;
    // Multiply-shift of the top 32 bits onto max + 1 outcomes: max + 1 is at
    // most 2^31, so the product fits in 64 bits and the result stays <= max.
    const uint64_t bits = Next() >> 32;
    return static_cast<int>((bits * (static_cast<uint64_t>(max) + 1)) >> 32);
}

}  // namespace kit
