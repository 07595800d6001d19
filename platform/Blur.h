// The Gaussian blur behind GraphFilter(DX_GRAPH_FILTER_GAUSS, 8, 50).
#pragma once

#include <array>
#include <cstdint>

namespace kit {

// Fixed-point weights of the taps at distance 0..3, out of 65536. They are
// exp(-d*d) normalised (a variance of half a pixel squared), rounded so that
// the seven taps sum to exactly 65536: a flat picture stays exactly flat.
constexpr int kBlurShift = 16;
constexpr std::array<uint32_t, 4> kBlurWeights = {36970, 13601, 677, 5};

// How many bytes the blur works on at a time: the widest the processor
// offers (thirty-two with AVX2, sixteen with SSE2 or WebAssembly's SIMD),
// sixteen, or one. The pixels are the same every way.
enum class BlurLanes { kWidest, kSixteen, kOne };

// Blurs width x height pixels of 0xAARRGGBB in place, each channel alike:
// horizontally, then vertically. Beyond the picture's edges the edge pixel is
// repeated, so the border neither darkens nor wraps around.
void GaussianBlur(uint32_t* pixels, int width, int height, BlurLanes lanes = BlurLanes::kWidest);

}  // namespace kit
