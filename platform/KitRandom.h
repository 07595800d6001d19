// The one random generator behind GetRand. The mapping from the generator's
// bits to 0..n is the kit's own, so a seed gives the same numbers with every
// standard library.
#pragma once

#include <cstdint>

namespace kit {

class KitRandom {
public:
    void Seed(uint64_t seed);
    uint64_t Next();
    // An integer from 0 to max inclusive; 0 when max <= 0.
    int Below(int max);

    uint64_t state = 0;
};

}  // namespace kit
