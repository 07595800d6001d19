#include "platform/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define NIGHTGLAZE_WIDE_BLEND 1
#endif

namespace kit {

namespace {

bool portableBlend = false;
// Eight pixels at a time with AVX2, where the processor has it.
bool wideBlend = true;
uint64_t mappedPixels = 0;

// Blends premultiplied `src` over `dst`, two channels at a time, dividing by
// 255 with rounding.
inline uint32_t Over(uint32_t src, uint32_t dst) {
    const uint32_t alpha = src >> 24;
    if (alpha == 0)
        return dst;
    if (alpha == 255)
        return src & 0xFFFFFF;
    const uint32_t inverse = 255 - alpha;
    uint32_t rb = (dst & 0xFF00FF) * inverse + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    uint32_t g = (dst & 0x00FF00) * inverse + 0x008000;
    g = ((g + ((g >> 8) & 0x00FF00)) >> 8) & 0x00FF00;
    return ((src & 0xFFFFFF) + (rb | g)) & 0xFFFFFF;
}

// Sample positions are 16.16 fixed point in the bordered picture's texels.
// For bilinear sampling they are taken relative to texel centres and carry
// half a step of the 8-bit fraction, so that the fraction is rounded rather
// than cut.
constexpr int kFractionRounding = 1 << 7;

// One sample, as channel sums times 256, blended over `dst`. The blend is
// taken from the sums directly, so the result is rounded once; the SSE2
// blend does the same arithmetic.
inline uint32_t BlendSumsOne(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha,
                             uint32_t dst) {
    const uint32_t clear = 255 * 256 - alpha;
    const uint32_t sums[3] = {blue, green, red};
    uint32_t result = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = 8 * channel;
        const uint32_t under = (clear * (((dst >> shift) & 0xFF) * 257)) >> 16;
        result |= ((sums[channel] + under + 128) >> 8) << shift;
    }
    return result;
}

// The bilinear sample of one pixel at (u, v) blended over `dst`. The four
// weights are 8-bit fractions of 256, so every weighted sum of a channel
// stays below 65536; the SSE2 blend below does the same sums in 16-bit lanes
// and gives the same pixels.
inline uint32_t BlendOne(const uint32_t* texels, int stride, int32_t u, int32_t v, uint32_t dst) {
    const uint32_t* at = texels + static_cast<std::ptrdiff_t>(v >> 16) * stride + (u >> 16);
    const uint32_t t00 = at[0];
    const uint32_t t10 = at[1];
    const uint32_t t01 = at[stride];
    const uint32_t t11 = at[stride + 1];
    if ((t00 | t10 | t01 | t11) == 0)
        return dst;
    const uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xFF;
    const uint32_t fy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
    const uint32_t w11 = (fx * fy + 128) >> 8;
    const uint32_t w10 = fx - w11;
    const uint32_t w01 = fy - w11;
    const uint32_t w00 = 256 - fx - w01;
    auto sum = [&](int shift) {
        return ((t00 >> shift) & 0xFF) * w00 + ((t10 >> shift) & 0xFF) * w10 +
               ((t01 >> shift) & 0xFF) * w01 + ((t11 >> shift) & 0xFF) * w11;
    };
    return BlendSumsOne(sum(0), sum(8), sum(16), sum(24), dst);
}

#if defined(__SSE2__)
// Four pixels are worked on side by side, one per 32-bit lane, with each
// lane split in two halves of 16 bits: blue and red in one register, green
// and alpha in the other. Every weight and product then lines up with its
// channel without shuffling pixel by pixel.
inline __m128i RedBlue(__m128i pixels) {
    return _mm_and_si128(pixels, _mm_set1_epi32(0x00FF00FF));
}

inline __m128i GreenAlpha(__m128i pixels) {
    return _mm_srli_epi16(pixels, 8);
}

// The weighted sum of the four texels of a channel pair: the channels times
// 256. The weights add up to 256, so no sum leaves 16 bits.
inline __m128i Mix(__m128i t00, __m128i t10, __m128i t01, __m128i t11, __m128i w00, __m128i w10,
                   __m128i w01, __m128i w11) {
    return _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(t00, w00), _mm_mullo_epi16(t10, w10)),
                         _mm_add_epi16(_mm_mullo_epi16(t01, w01), _mm_mullo_epi16(t11, w11)));
}

// A channel pair of the sample (times 256) over the frame's, rounded once:
// the frame keeps (255 * 256 - alpha) / (255 * 256) of itself, and that part
// times 256 is clear * frame * 257 / 65536, a hair under clear * frame / 255.
inline __m128i OverPair(__m128i sum, __m128i frame, __m128i clear) {
    const __m128i under = _mm_mulhi_epu16(clear, _mm_mullo_epi16(frame, _mm_set1_epi16(257)));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sum, under), _mm_set1_epi16(128)), 8);
}

// Four samples, as channel sums times 256 (blue and red, green and alpha),
// blended over four frame pixels. A channel of a sample never exceeds its
// alpha, nor the frame's part what the alpha leaves clear: the results stay
// within a byte.
inline __m128i BlendSums(__m128i sumRB, __m128i sumGA, __m128i dst) {
    // The sample's alpha in both halves of its lane.
    constexpr int kHighHalves = (3 << 6) | (3 << 4) | (1 << 2) | 1;
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sumGA, kHighHalves), kHighHalves);
    const __m128i clear = _mm_sub_epi16(_mm_set1_epi16(static_cast<int16_t>(255 * 256)), alpha);
    const __m128i rb = OverPair(sumRB, RedBlue(dst), clear);
    const __m128i ga = OverPair(sumGA, GreenAlpha(dst), clear);
    // The frame's top byte is unused and may take any value.
    return _mm_or_si128(rb, _mm_slli_epi16(ga, 8));
}

// Four pixels at once, blended over `dst`: pixel k samples the 2 x 2 block
// whose upper left texel `corner[k]` points at, with the fractions in lane k
// of `fractionU` and `fractionV` (the low 16 bits of its position, in both
// halves of the lane). False, with `out` untouched, when all sixteen texels
// are fully transparent, which leaves the frame as it is.
inline bool BlendFour(const uint32_t* const corner[4], int stride, __m128i fractionU,
                      __m128i fractionV, __m128i dst, __m128i& out) {
    const __m128i zero = _mm_setzero_si128();
    const uint32_t* p0 = corner[0];
    const uint32_t* p1 = corner[1];
    const uint32_t* p2 = corner[2];
    const uint32_t* p3 = corner[3];
    auto pair = [](const uint32_t* p) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    };
    // Each pair is a texel and its right neighbour; gathered into one
    // register per corner of the 2 x 2 block.
    const __m128i upperLeft01 = _mm_unpacklo_epi32(pair(p0), pair(p1));
    const __m128i upperLeft23 = _mm_unpacklo_epi32(pair(p2), pair(p3));
    const __m128i lowerLeft01 = _mm_unpacklo_epi32(pair(p0 + stride), pair(p1 + stride));
    const __m128i lowerLeft23 = _mm_unpacklo_epi32(pair(p2 + stride), pair(p3 + stride));
    const __m128i t00 = _mm_unpacklo_epi64(upperLeft01, upperLeft23);
    const __m128i t10 = _mm_unpackhi_epi64(upperLeft01, upperLeft23);
    const __m128i t01 = _mm_unpacklo_epi64(lowerLeft01, lowerLeft23);
    const __m128i t11 = _mm_unpackhi_epi64(lowerLeft01, lowerLeft23);
    const __m128i any = _mm_or_si128(_mm_or_si128(t00, t10), _mm_or_si128(t01, t11));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xFFFF)
        return false;

    const __m128i fx = _mm_srli_epi16(fractionU, 8);
    const __m128i fy = _mm_srli_epi16(fractionV, 8);
    // fx * fy is below 65536, so the low halves of the products are exact.
    const __m128i w11 =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(fx, fy), _mm_set1_epi16(128)), 8);
    const __m128i w10 = _mm_sub_epi16(fx, w11);
    const __m128i w01 = _mm_sub_epi16(fy, w11);
    const __m128i w00 = _mm_sub_epi16(_mm_sub_epi16(_mm_set1_epi16(256), fx), w01);
    const __m128i sumRB =
        Mix(RedBlue(t00), RedBlue(t10), RedBlue(t01), RedBlue(t11), w00, w10, w01, w11);
    const __m128i sumGA =
        Mix(GreenAlpha(t00), GreenAlpha(t10), GreenAlpha(t01), GreenAlpha(t11), w00, w10, w01, w11);
    out = BlendSums(sumRB, sumGA, dst);
    return true;
}
#endif

// Pixels [first, last] of a row, with the sample positions at `first`.
struct RowSpan {
    int first = 0;
    int last = -1;
    int32_t u = 0;
    int32_t v = 0;
};

// The nearest integer (ties to even): one instruction where SSE2 is at hand.
inline int64_t RoundToInt(double value) {
#if defined(__SSE2__)
    return _mm_cvtsd_si64(_mm_set_sd(value));
#else
    return std::llrint(value);
#endif
}

inline int64_t FloorToInt(double value) {
    const int64_t rounded = RoundToInt(value);
    return rounded > value ? rounded - 1 : rounded;
}

// The least k for which start + k * step >= bound, with step > 0: estimated
// in floating point, then settled on the very integers the loop steps
// through, so the span is exact.
inline int64_t FirstAtLeast(int64_t start, int64_t step, double inverse, int64_t bound) {
    int64_t k = FloorToInt(static_cast<double>(bound - start) * inverse);
    while (start + k * step < bound)
        ++k;
    while (start + (k - 1) * step >= bound)
        --k;
    return k;
}

// Narrows [first, last] to the pixels x for which the position
// start + (x - x0) * step lies in [low, high). `inverse` is 1 / step.
inline void Narrow(int64_t start, int64_t step, double inverse, int64_t low, int64_t high, int x0,
                   int64_t& first, int64_t& last) {
    if (step == 0) {
        if (start < low || start >= high)
            last = first - 1;
        return;
    }
    if (step > 0) {
        first = std::max(first, x0 + FirstAtLeast(start, step, inverse, low));
        last = std::min(last, x0 + FirstAtLeast(start, step, inverse, high) - 1);
    } else {
        // Falling positions, seen negated: they rise.
        first = std::max(first, x0 + FirstAtLeast(-start, -step, -inverse, 1 - high));
        last = std::min(last, x0 + FirstAtLeast(-start, -step, -inverse, 1 - low) - 1);
    }
}

// One row of a bilinear drawing. `kTurned` false: the row runs along a
// row of texels (stepV is 0), so every pixel reads the same two texel rows.
template <bool kTurned>
void BilinearRow(const uint32_t* texels, int stride, const RowSpan& span, int32_t stepU,
                 int32_t stepV, uint32_t* out) {
    int x = span.first;
    const int last = span.last;
    if (portableBlend) {
        int32_t u = span.u;
        int32_t v = span.v;
        for (; x <= last; ++x, u += stepU, v += stepV)
            out[x] = BlendOne(texels, stride, u, v, out[x]);
        return;
    }
#if defined(__SSE2__)
    // Block addresses are stepped in scalar registers, which keeps the
    // vector units for the blend; positions are never negative on the span,
    // and held in 64 bits they need no widening. The fractions only need the
    // low 16 bits of each position, which wrap as the positions do.
    std::ptrdiff_t u = span.u;
    std::ptrdiff_t v = span.v;
    const std::ptrdiff_t rowStride = stride;
    const uint32_t* const texelRow = texels + (v >> 16) * rowStride;
    auto corner = [&](std::ptrdiff_t atU, std::ptrdiff_t atV) {
        if constexpr (!kTurned)
            return texelRow + (atU >> 16);
        return texels + (atV >> 16) * rowStride + (atU >> 16);
    };
    // Lane k holds the low half of start + k * step in both of its halves.
    auto fractions = [](std::ptrdiff_t start, int32_t step) {
        const auto at = [&](int k) { return static_cast<int16_t>(start + k * step); };
        return _mm_setr_epi16(at(0), at(0), at(1), at(1), at(2), at(2), at(3), at(3));
    };
    __m128i fractionU = fractions(u, stepU);
    __m128i fractionV = fractions(v, stepV);
    const __m128i stepU4 = _mm_set1_epi16(static_cast<int16_t>(stepU * 4));
    const __m128i stepV4 = _mm_set1_epi16(static_cast<int16_t>(stepV * 4));
    const uint32_t* corners[4];
    for (; x + 3 <= last; x += 4) {
        for (int k = 0; k < 4; ++k) {
            corners[k] = corner(u, v);
            u += stepU;
            if constexpr (kTurned)
                v += stepV;
        }
        __m128i* at = reinterpret_cast<__m128i*>(out + x);
        __m128i result;
        if (BlendFour(corners, stride, fractionU, fractionV, _mm_loadu_si128(at), result))
            _mm_storeu_si128(at, result);
        fractionU = _mm_add_epi16(fractionU, stepU4);
        if constexpr (kTurned)
            fractionV = _mm_add_epi16(fractionV, stepV4);
    }
    // The last one to three pixels, one by one: the same arithmetic.
    for (; x <= last; ++x, u += stepU, v += stepV) {
        out[x] = BlendOne(texels, stride, static_cast<int32_t>(u), static_cast<int32_t>(v), out[x]);
    }
#else
    int32_t u = span.u;
    int32_t v = span.v;
    for (; x <= last; ++x, u += stepU, v += stepV)
        out[x] = BlendOne(texels, stride, u, v, out[x]);
#endif
}

#if defined(NIGHTGLAZE_WIDE_BLEND)
// The same row as BilinearRow, eight pixels at a time in 256-bit registers:
// the very arithmetic of BlendFour, lane for lane, so the pixels are the
// same. Chosen at run time; the last pixels of the row go to BilinearRow.
#define NIGHTGLAZE_AVX2 __attribute__((target("avx2")))

NIGHTGLAZE_AVX2 inline __m256i RedBlue8(__m256i pixels) {
    return _mm256_and_si256(pixels, _mm256_set1_epi32(0x00FF00FF));
}

NIGHTGLAZE_AVX2 inline __m256i GreenAlpha8(__m256i pixels) {
    return _mm256_srli_epi16(pixels, 8);
}

NIGHTGLAZE_AVX2 inline __m256i Mix8(__m256i t00, __m256i t10, __m256i t01, __m256i t11, __m256i w00,
                                    __m256i w10, __m256i w01, __m256i w11) {
    return _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(t00, w00), _mm256_mullo_epi16(t10, w10)),
        _mm256_add_epi16(_mm256_mullo_epi16(t01, w01), _mm256_mullo_epi16(t11, w11)));
}

NIGHTGLAZE_AVX2 inline __m256i OverPair8(__m256i sum, __m256i frame, __m256i clear) {
    const __m256i under =
        _mm256_mulhi_epu16(clear, _mm256_mullo_epi16(frame, _mm256_set1_epi16(257)));
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(sum, under), _mm256_set1_epi16(128)),
                             8);
}

// BlendSums, eight pixels at a time.
NIGHTGLAZE_AVX2 inline __m256i BlendSums8(__m256i sumRB, __m256i sumGA, __m256i dst) {
    constexpr int kHighHalves = (3 << 6) | (3 << 4) | (1 << 2) | 1;
    const __m256i alpha =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sumGA, kHighHalves), kHighHalves);
    const __m256i clear =
        _mm256_sub_epi16(_mm256_set1_epi16(static_cast<int16_t>(255 * 256)), alpha);
    const __m256i rb = OverPair8(sumRB, RedBlue8(dst), clear);
    const __m256i ga = OverPair8(sumGA, GreenAlpha8(dst), clear);
    return _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
}

// The four corners of the 2 x 2 blocks of four pixels, as BlendFour gathers
// them.
inline void GatherFour(const uint32_t* const* corner, int stride, __m128i& t00, __m128i& t10,
                       __m128i& t01, __m128i& t11) {
    auto pair = [](const uint32_t* p) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i upperLeft01 = _mm_unpacklo_epi32(pair(corner[0]), pair(corner[1]));
    const __m128i upperLeft23 = _mm_unpacklo_epi32(pair(corner[2]), pair(corner[3]));
    const __m128i lowerLeft01 =
        _mm_unpacklo_epi32(pair(corner[0] + stride), pair(corner[1] + stride));
    const __m128i lowerLeft23 =
        _mm_unpacklo_epi32(pair(corner[2] + stride), pair(corner[3] + stride));
    t00 = _mm_unpacklo_epi64(upperLeft01, upperLeft23);
    t10 = _mm_unpackhi_epi64(upperLeft01, upperLeft23);
    t01 = _mm_unpacklo_epi64(lowerLeft01, lowerLeft23);
    t11 = _mm_unpackhi_epi64(lowerLeft01, lowerLeft23);
}

// Lane k holds the low half of start + k * step in both of its halves.
NIGHTGLAZE_AVX2 inline __m256i Fractions8(std::ptrdiff_t start, int32_t step) {
    int16_t halves[16];
    for (int k = 0; k < 8; ++k)
        halves[2 * k] = halves[2 * k + 1] = static_cast<int16_t>(start + k * step);
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(halves));
}

template <bool kTurned>
NIGHTGLAZE_AVX2 void BilinearRowWide(const uint32_t* texels, int stride, const RowSpan& span,
                                     int32_t stepU, int32_t stepV, uint32_t* out) {
    int x = span.first;
    const int last = span.last;
    std::ptrdiff_t u = span.u;
    std::ptrdiff_t v = span.v;
    const std::ptrdiff_t rowStride = stride;
    const uint32_t* const texelRow = texels + (v >> 16) * rowStride;
    __m256i fractionU = Fractions8(u, stepU);
    __m256i fractionV = Fractions8(v, stepV);
    const __m256i stepU8 = _mm256_set1_epi16(static_cast<int16_t>(stepU * 8));
    const __m256i stepV8 = _mm256_set1_epi16(static_cast<int16_t>(stepV * 8));
    const uint32_t* corners[8];
    for (; x + 7 <= last; x += 8) {
        for (int k = 0; k < 8; ++k) {
            if constexpr (kTurned) {
                corners[k] = texels + (v >> 16) * rowStride + (u >> 16);
                v += stepV;
            } else {
                corners[k] = texelRow + (u >> 16);
            }
            u += stepU;
        }
        __m128i a00, a10, a01, a11, b00, b10, b01, b11;
        GatherFour(corners, stride, a00, a10, a01, a11);
        GatherFour(corners + 4, stride, b00, b10, b01, b11);
        const __m256i t00 = _mm256_set_m128i(b00, a00);
        const __m256i t10 = _mm256_set_m128i(b10, a10);
        const __m256i t01 = _mm256_set_m128i(b01, a01);
        const __m256i t11 = _mm256_set_m128i(b11, a11);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(t00, t10), _mm256_or_si256(t01, t11));
        if (!_mm256_testz_si256(any, any)) {
            const __m256i fx = _mm256_srli_epi16(fractionU, 8);
            const __m256i fy = _mm256_srli_epi16(fractionV, 8);
            const __m256i w11 = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(fx, fy), _mm256_set1_epi16(128)), 8);
            const __m256i w10 = _mm256_sub_epi16(fx, w11);
            const __m256i w01 = _mm256_sub_epi16(fy, w11);
            const __m256i w00 = _mm256_sub_epi16(_mm256_sub_epi16(_mm256_set1_epi16(256), fx), w01);
            const __m256i sumRB = Mix8(RedBlue8(t00), RedBlue8(t10), RedBlue8(t01), RedBlue8(t11),
                                       w00, w10, w01, w11);
            const __m256i sumGA = Mix8(GreenAlpha8(t00), GreenAlpha8(t10), GreenAlpha8(t01),
                                       GreenAlpha8(t11), w00, w10, w01, w11);
            __m256i* at = reinterpret_cast<__m256i*>(out + x);
            _mm256_storeu_si256(at, BlendSums8(sumRB, sumGA, _mm256_loadu_si256(at)));
        }
        fractionU = _mm256_add_epi16(fractionU, stepU8);
        if constexpr (kTurned)
            fractionV = _mm256_add_epi16(fractionV, stepV8);
    }
    if (x > last)
        return;
    RowSpan rest;
    rest.first = x;
    rest.last = last;
    rest.u = static_cast<int32_t>(u);
    rest.v = static_cast<int32_t>(v);
    BilinearRow<kTurned>(texels, stride, rest, stepU, stepV, out);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// ScaledRows' mix of two texel rows, eight columns at a time from `c` while
// a whole eight fit below `high`; answers the first column left.
NIGHTGLAZE_AVX2 int MixRowsWide(const uint32_t* upper, const uint32_t* lower, uint32_t fy, int c,
                                int high, uint32_t* mixedRB, uint32_t* mixedGA) {
    const __m256i keep = _mm256_set1_epi16(static_cast<int16_t>(256 - fy));
    const __m256i take = _mm256_set1_epi16(static_cast<int16_t>(fy));
    for (; c + 7 <= high; c += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + c));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + c));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mixedRB + c),
                            _mm256_add_epi16(_mm256_mullo_epi16(RedBlue8(a), keep),
                                             _mm256_mullo_epi16(RedBlue8(b), take)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mixedGA + c),
                            _mm256_add_epi16(_mm256_mullo_epi16(GreenAlpha8(a), keep),
                                             _mm256_mullo_epi16(GreenAlpha8(b), take)));
    }
    return c;
}

// Each pixel's pair of neighbouring mixed texels, for eight pixels: the
// left ones and the right ones, in pixel order.
NIGHTGLAZE_AVX2 inline void Pairs8(const uint32_t* mixed, const int32_t* column, __m256i& left,
                                   __m256i& right) {
    auto pair = [mixed, column](int k) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mixed + column[k]));
    };
    const __m128i p01 = _mm_unpacklo_epi32(pair(0), pair(1));
    const __m128i p23 = _mm_unpacklo_epi32(pair(2), pair(3));
    const __m128i p45 = _mm_unpacklo_epi32(pair(4), pair(5));
    const __m128i p67 = _mm_unpacklo_epi32(pair(6), pair(7));
    left = _mm256_set_m128i(_mm_unpacklo_epi64(p45, p67), _mm_unpacklo_epi64(p01, p23));
    right = _mm256_set_m128i(_mm_unpackhi_epi64(p45, p67), _mm_unpackhi_epi64(p01, p23));
}

// ScaledRows' pixels, eight at a time from `x` while a whole eight fit up to
// `last`; the very arithmetic of its four-pixel loop. Answers the first
// pixel left.
NIGHTGLAZE_AVX2 int ScaledPixelsWide(const uint32_t* mixedRB, const uint32_t* mixedGA,
                                     const int32_t* column, const uint32_t* leftWeight,
                                     const uint32_t* rightWeight, int first, int x, int last,
                                     uint32_t* out) {
    for (; x + 7 <= last; x += 8) {
        const int i = x - first;
        __m256i leftGA, rightGA;
        Pairs8(mixedGA, column + i, leftGA, rightGA);
        // Mixed alpha is zero only where both texel rows are clear.
        const __m256i anyGA = _mm256_or_si256(leftGA, rightGA);
        if (_mm256_testz_si256(anyGA, anyGA))
            continue;
        __m256i leftRB, rightRB;
        Pairs8(mixedRB, column + i, leftRB, rightRB);
        const __m256i wl = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(leftWeight + i));
        const __m256i wr = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rightWeight + i));
        const __m256i sumRB =
            _mm256_add_epi16(_mm256_mulhi_epu16(leftRB, wl), _mm256_mulhi_epu16(rightRB, wr));
        const __m256i sumGA =
            _mm256_add_epi16(_mm256_mulhi_epu16(leftGA, wl), _mm256_mulhi_epu16(rightGA, wr));
        __m256i* at = reinterpret_cast<__m256i*>(out + x);
        _mm256_storeu_si256(at, BlendSums8(sumRB, sumGA, _mm256_loadu_si256(at)));
    }
    return x;
}
#endif

// Picks the widest blend the processor and the settings allow.
template <bool kTurned>
void BilinearRowBest(const uint32_t* texels, int stride, const RowSpan& span, int32_t stepU,
                     int32_t stepV, uint32_t* out) {
#if defined(NIGHTGLAZE_WIDE_BLEND)
    if (wideBlend && !portableBlend && HasAvx2()) {
        BilinearRowWide<kTurned>(texels, stride, span, stepU, stepV, out);
        return;
    }
#endif
    BilinearRow<kTurned>(texels, stride, span, stepU, stepV, out);
}

// A picture scaled but not turned: every row of pixels runs along a row of
// texels, so the two texel rows a pixel row reads are mixed once per texel
// (exactly, as sums times 256), and each pixel then mixes two neighbours of
// that mixed row. The weights are products of the two 8-bit fractions; the
// pixel's mix truncates below a 256th of a level, and the blend rounds once.
class ScaledRows {
public:
    ScaledRows(const uint32_t* texels, int stride)
        : texels(texels), stride(stride), mixedRB(stride), mixedGA(stride) {}

    void Draw(const RowSpan& span, int32_t stepU, uint32_t* out) {
        if (span.first != first || span.last != last || span.u != startU)
            MakeColumns(span, stepU);
        MixRows(span.v);
        int x = span.first;
#if defined(NIGHTGLAZE_WIDE_BLEND)
        if (wideBlend && !portableBlend && HasAvx2()) {
            x = ScaledPixelsWide(mixedRB.data(), mixedGA.data(), column.data(), leftWeight.data(),
                                 rightWeight.data(), first, x, span.last, out);
        }
#endif
#if defined(__SSE2__)
        if (!portableBlend) {
            for (; x + 3 <= span.last; x += 4) {
                const int i = x - first;
                auto pairs = [&](const std::vector<uint32_t>& mixed, __m128i& left,
                                 __m128i& right) {
                    auto pair = [&](int k) {
                        return _mm_loadl_epi64(
                            reinterpret_cast<const __m128i*>(mixed.data() + column[i + k]));
                    };
                    const __m128i p01 = _mm_unpacklo_epi32(pair(0), pair(1));
                    const __m128i p23 = _mm_unpacklo_epi32(pair(2), pair(3));
                    left = _mm_unpacklo_epi64(p01, p23);
                    right = _mm_unpackhi_epi64(p01, p23);
                };
                __m128i leftRB, rightRB, leftGA, rightGA;
                pairs(mixedRB, leftRB, rightRB);
                pairs(mixedGA, leftGA, rightGA);
                // Mixed alpha is zero only where both texel rows are clear.
                if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(leftGA, rightGA),
                                                     _mm_setzero_si128())) == 0xFFFF) {
                    continue;
                }
                const __m128i wl =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(leftWeight.data() + i));
                const __m128i wr =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(rightWeight.data() + i));
                const __m128i sumRB =
                    _mm_add_epi16(_mm_mulhi_epu16(leftRB, wl), _mm_mulhi_epu16(rightRB, wr));
                const __m128i sumGA =
                    _mm_add_epi16(_mm_mulhi_epu16(leftGA, wl), _mm_mulhi_epu16(rightGA, wr));
                __m128i* at = reinterpret_cast<__m128i*>(out + x);
                _mm_storeu_si128(at, BlendSums(sumRB, sumGA, _mm_loadu_si128(at)));
            }
        }
#endif
        for (; x <= span.last; ++x)
            out[x] = BlendPixel(x - first, out[x]);
    }

private:
    // Per pixel of the span: the left texel column of its pair and the two
    // weights times 256 (the left one at most 65535), in both 16-bit halves.
    void MakeColumns(const RowSpan& span, int32_t stepU) {
        first = span.first;
        last = span.last;
        startU = span.u;
        const int count = last - first + 1;
        column.resize(count);
        leftWeight.resize(count);
        rightWeight.resize(count);
        lowColumn = stride;
        highColumn = 0;
        for (int i = 0; i < count; ++i) {
            const int64_t u = int64_t(startU) + int64_t(i) * stepU;
            const int c = static_cast<int>(u >> 16);
            const uint32_t fx = static_cast<uint32_t>(u >> 8) & 0xFF;
            column[i] = c;
            leftWeight[i] = std::min<uint32_t>((256 - fx) << 8, 0xFFFF) * 0x10001u;
            rightWeight[i] = (fx << 8) * 0x10001u;
            lowColumn = std::min(lowColumn, c);
            highColumn = std::max(highColumn, c + 1);
        }
    }

    // The row's two texel rows mixed by the fraction of `v`, blue and red in
    // one word, green and alpha in the other, each a sum times 256.
    void MixRows(int32_t v) {
        const uint32_t* upper = texels + static_cast<std::ptrdiff_t>(v >> 16) * stride;
        const uint32_t* lower = upper + stride;
        const uint32_t fy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
        int c = lowColumn;
#if defined(NIGHTGLAZE_WIDE_BLEND)
        if (wideBlend && !portableBlend && HasAvx2())
            c = MixRowsWide(upper, lower, fy, c, highColumn, mixedRB.data(), mixedGA.data());
#endif
#if defined(__SSE2__)
        if (!portableBlend) {
            const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(256 - fy));
            const __m128i take = _mm_set1_epi16(static_cast<int16_t>(fy));
            for (; c + 3 <= highColumn; c += 4) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + c));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + c));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(mixedRB.data() + c),
                                 _mm_add_epi16(_mm_mullo_epi16(RedBlue(a), keep),
                                               _mm_mullo_epi16(RedBlue(b), take)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(mixedGA.data() + c),
                                 _mm_add_epi16(_mm_mullo_epi16(GreenAlpha(a), keep),
                                               _mm_mullo_epi16(GreenAlpha(b), take)));
            }
        }
#endif
        for (; c <= highColumn; ++c) {
            const uint32_t a = upper[c];
            const uint32_t b = lower[c];
            // Two channels a word: each sum stays below 65536.
            mixedRB[c] = (a & 0xFF00FF) * (256 - fy) + (b & 0xFF00FF) * fy;
            mixedGA[c] = ((a >> 8) & 0xFF00FF) * (256 - fy) + ((b >> 8) & 0xFF00FF) * fy;
        }
    }

    uint32_t BlendPixel(int i, uint32_t dst) const {
        const int c = column[i];
        const uint32_t wl = leftWeight[i] & 0xFFFF;
        const uint32_t wr = rightWeight[i] & 0xFFFF;
        auto mix = [&](const std::vector<uint32_t>& mixed, int half) {
            const uint32_t left = (mixed[c] >> half) & 0xFFFF;
            const uint32_t right = (mixed[c + 1] >> half) & 0xFFFF;
            return ((left * wl) >> 16) + ((right * wr) >> 16);
        };
        if ((mixedGA[c] | mixedGA[c + 1]) == 0)
            return dst;
        return BlendSumsOne(mix(mixedRB, 0), mix(mixedGA, 0), mix(mixedRB, 16), mix(mixedGA, 16),
                            dst);
    }

    const uint32_t* texels;
    int stride;
    std::vector<uint32_t> mixedRB;
    std::vector<uint32_t> mixedGA;
    std::vector<int32_t> column;
    std::vector<uint32_t> leftWeight;
    std::vector<uint32_t> rightWeight;
    int first = 0;
    int last = -1;
    int32_t startU = 0;
    int lowColumn = 0;
    int highColumn = -1;
};

}  // namespace

uint64_t MappedPixels() {
    return mappedPixels;
}

void UsePortableBlend(bool portable) {
    portableBlend = portable;
}

void UseWideBlend(bool wide) {
    wideBlend = wide;
}

void DrawMapped(const Picture& picture, const AffineMap& map, bool bilinear, uint32_t* frame,
                int frameWidth, int x0, int y0, int x1, int y1) {
    if (picture.texels == nullptr || picture.width <= 0 || picture.height <= 0 || x0 >= x1 ||
        y0 >= y1 || picture.left >= picture.right || picture.top >= picture.bottom) {
        return;
    }
    const int stride = picture.width + 2;
    constexpr double kOne = 65536.0;
    // Bilinear: the 2 x 2 block whose upper left texel is t (bordered) sees
    // the box when t lies in [left, right] (columns) and [top, bottom]
    // (rows). Nearest: the texel itself must lie in the box.
    const int64_t lowU = (int64_t(picture.left) + (bilinear ? 0 : 1)) << 16;
    const int64_t highU = (int64_t(picture.right) + 1) << 16;
    const int64_t lowV = (int64_t(picture.top) + (bilinear ? 0 : 1)) << 16;
    const int64_t highV = (int64_t(picture.bottom) + 1) << 16;
    // The border shifts texels by one; bilinear samples are taken relative
    // to texel centres.
    const double shift = bilinear ? 0.5 : 1.0;
    const int32_t stepU = static_cast<int32_t>(RoundToInt(map.a * kOne));
    const int32_t stepV = static_cast<int32_t>(RoundToInt(map.d * kOne));
    const double inverseU = stepU != 0 ? 1.0 / stepU : 0.0;
    const double inverseV = stepV != 0 ? 1.0 / stepV : 0.0;
    // Scaled but not turned, and not so small that mixing every texel of a
    // row costs more than it saves.
    const bool alongRows = bilinear && stepV == 0 && std::abs(stepU) <= 2 * 65536;
    std::optional<ScaledRows> scaledRows;
    if (alongRows)
        scaledRows.emplace(picture.texels, stride);
    for (int y = y0; y < y1; ++y) {
        const double cy = y + 0.5;
        // Positions of the row's first pixel; the others follow by steps.
        const double su = map.a * (x0 + 0.5) + map.b * cy + map.c + shift;
        const double sv = map.d * (x0 + 0.5) + map.e * cy + map.f + shift;
        int64_t startU;
        int64_t startV;
        if (bilinear) {
            startU = RoundToInt(su * kOne) + kFractionRounding;
            startV = RoundToInt(sv * kOne) + kFractionRounding;
        } else {
            startU = FloorToInt(su * kOne);
            startV = FloorToInt(sv * kOne);
        }
        int64_t first = x0;
        int64_t last = x1 - 1;
        Narrow(startU, stepU, inverseU, lowU, highU, x0, first, last);
        Narrow(startV, stepV, inverseV, lowV, highV, x0, first, last);
        if (first > last)
            continue;
        RowSpan span;
        span.first = static_cast<int>(first);
        span.last = static_cast<int>(last);
        span.u = static_cast<int32_t>(startU + (first - x0) * stepU);
        span.v = static_cast<int32_t>(startV + (first - x0) * stepV);
        uint32_t* out = frame + static_cast<size_t>(y) * frameWidth;
        mappedPixels += static_cast<uint64_t>(last - first + 1);
        if (alongRows) {
            scaledRows->Draw(span, stepU, out);
            continue;
        }
        if (bilinear) {
            if (stepV == 0) {
                BilinearRowBest<false>(picture.texels, stride, span, stepU, stepV, out);
            } else {
                BilinearRowBest<true>(picture.texels, stride, span, stepU, stepV, out);
            }
            continue;
        }
        int32_t u = span.u;
        int32_t v = span.v;
        for (int x = span.first; x <= span.last; ++x, u += stepU, v += stepV) {
            const uint32_t texel =
                picture.texels[static_cast<std::ptrdiff_t>(v >> 16) * stride + (u >> 16)];
            out[x] = Over(texel, out[x]);
        }
    }
}

}  // namespace kit
