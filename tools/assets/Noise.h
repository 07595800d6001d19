// Fixed-seed randomness and value noise for the art and the sound: the same
// numbers on every build and every machine.
#pragma once

#include <cstdint>

namespace assets {

class Random {
public:
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t state;

    uint32_t Next();
    // 0 <= result < 1.
    float Uniform();
    // lo <= result < hi.
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
    int Below(int n) { return int(Next() % uint32_t(n)); }
};

// Smooth value noise in 0..1 on a lattice of cell size 1, from a seed.
float ValueNoise(float x, float y, uint32_t seed);
// Octaves of value noise, each half as strong and twice as fine; 0..1.
float FractalNoise(float x, float y, int octaves, uint32_t seed);

}  // namespace assets
