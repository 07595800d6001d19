/*
 * Produces repeatable random numbers and smooth two-dimensional noise from integer arithmetic on a
 * seed. Random changes its state with each draw, so the order of calls matters, while the noise
 * functions keep no state: FractalNoise sums octaves of ValueNoise, which blends four hashed
 * corner values from Lattice.
 */
#include "tools/assets/Noise.h"

#include <cmath>

namespace assets {

uint32_t Random::Next() {
    // xorshift64*, then the high half: plenty for art and noise.
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return uint32_t((state * 0x2545F4914F6CDD1Dull) >> 32);
}

float Random::Uniform() {
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still
    // below 1.
    return float(Next() >> 8) / float(1u << 24);
}

static float Lattice(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h >> 8) / float(1u << 24);
}

static float Smooth(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

float ValueNoise(float x, float y, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    const float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float FractalNoise(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += ValueNoise(x, y, seed + uint32_t(i) * 101u) * weight;
        total += weight;
        weight *= 0.5f;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 9.7f;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; octaves must be at least 1.
    return sum / total;
}

}  // namespace assets
