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

bool shapeSpans = true;
bool portableBlend = false;
// Eight pixels at a time with AVX2, where the processor has it, and
// sixteen with AVX-512 for the pictures sampled pixel by pixel.
bool wideBlend = true;
bool widestBlend = true;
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
#if defined(__wasm_simd128__)
    // WebAssembly has no high half of a 16-bit product, and the form that
    // stands in for it takes six operations. Split at its eighth bit into
    // high and low, P = clear * frame gives P * 257 / 65536, rounded down,
    // as high + (low + high) / 256 rounded down; both parts come from
    // products of bytes, which 16 bits hold.
    const __m128i low8 = _mm_set1_epi16(0xFF);
    const __m128i byLow = _mm_mullo_epi16(_mm_and_si128(clear, low8), frame);
    const __m128i high =
        _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(clear, 8), frame), _mm_srli_epi16(byLow, 8));
    const __m128i under =
        _mm_add_epi16(high, _mm_srli_epi16(_mm_add_epi16(_mm_and_si128(byLow, low8), high), 8));
#else
    const __m128i under = _mm_mulhi_epu16(clear, _mm_mullo_epi16(frame, _mm_set1_epi16(257)));
#endif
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
#if defined(__wasm__)
    // WebAssembly's own nearest: the SSE2 header's stand-in for the
    // conversion tests and calls on every row.
    return static_cast<int64_t>(__builtin_rint(value));
#elif defined(__SSE2__)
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
// through, so the span is exact. The estimate is the quotient rounded up
// (half above it, rounded), which is seldom off: the settling loops seldom
// turn, and their one product is cheap beside the rounding a floor would
// take. Each row narrows by up to eight of these.
inline int64_t FirstAtLeast(int64_t start, int64_t step, double inverse, int64_t bound) {
    int64_t k = RoundToInt(static_cast<double>(bound - start) * inverse + 0.5);
    // How far the k-th position lies beyond the bound: from 0 up to, not
    // reaching, one step when k is the least.
    int64_t beyond = start + k * step - bound;
    for (; beyond < 0; beyond += step)
        ++k;
    for (; beyond >= step; beyond -= step)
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
// The same arithmetic as BlendFour, lane for lane, eight pixels at a time in
// 256-bit registers (AVX2) and sixteen in 512-bit ones (AVX-512), so the
// pixels are the same. Chosen at run time.
#define NIGHTGLAZE_AVX2 __attribute__((target("avx2")))
#define NIGHTGLAZE_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}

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

// The blocks of two pixels, each one 16-byte load of two neighbouring pairs
// (see Picture): the upper left texel, the one below it, the one right of
// it and the one below that.
NIGHTGLAZE_AVX2 inline __m256i TwoBlocks(const uint64_t* pairs, int32_t low, int32_t high) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + low))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + high)), 1);
}

// Eight pixels' blocks, by the index of each block's upper left texel: the
// four corners, one register each, lane k for pixel k.
NIGHTGLAZE_AVX2 inline void Blocks8(const uint64_t* pairs, __m256i index, __m256i& t00,
                                    __m256i& t10, __m256i& t01, __m256i& t11) {
    // The indices are worked out in the vector lanes and read back by the
    // scalar units one load each: taken out of the register, each would cost
    // two, which is what the compiler would do unless told the memory
    // matters.
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    asm("" : "+m"(at));
    // Pixels k and k + 4 side by side; the unpacking puts each corner of the
    // eight in one register, in pixel order.
    const __m256i b0 = TwoBlocks(pairs, at[0], at[4]);
    const __m256i b1 = TwoBlocks(pairs, at[1], at[5]);
    const __m256i b2 = TwoBlocks(pairs, at[2], at[6]);
    const __m256i b3 = TwoBlocks(pairs, at[3], at[7]);
    const __m256i left01 = _mm256_unpacklo_epi32(b0, b1);
    const __m256i right01 = _mm256_unpackhi_epi32(b0, b1);
    const __m256i left23 = _mm256_unpacklo_epi32(b2, b3);
    const __m256i right23 = _mm256_unpackhi_epi32(b2, b3);
    t00 = _mm256_unpacklo_epi64(left01, left23);
    t01 = _mm256_unpackhi_epi64(left01, left23);
    t10 = _mm256_unpacklo_epi64(right01, right23);
    t11 = _mm256_unpackhi_epi64(right01, right23);
}

// Lane k holds start + k * step. Positions in lanes wrap as 32-bit integers;
// those of a row's pixels fit, and only those are used.
NIGHTGLAZE_AVX2 inline __m256i Positions8(int32_t start, int32_t step) {
    return _mm256_add_epi32(
        _mm256_set1_epi32(start),
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(step)));
}

// Count steps at once, wrapping as the lanes do.
inline int32_t Steps(int32_t step, uint32_t count) {
    return static_cast<int32_t>(static_cast<uint32_t>(step) * count);
}

// The same row as BilinearRow, eight pixels at a time, the last few too. The
// positions are stepped in the vector lanes, and each block's index and
// fractions are taken from them there, which leaves the scalar units only
// the loads. The last group of a row repeats its last pixel's position in
// the lanes past the row, so that every read stays in the picture, and
// writes only the pixels of the row.
template <bool kTurned>
NIGHTGLAZE_AVX2 void BilinearRowWide(const uint64_t* pairs, int stride, const RowSpan& span,
                                     int32_t stepU, int32_t stepV, uint32_t* out) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u = Positions8(span.u, stepU);
    __m256i v = Positions8(span.v, stepV);
    const __m256i stepU8 = _mm256_set1_epi32(Steps(stepU, 8));
    const __m256i stepV8 = _mm256_set1_epi32(Steps(stepV, 8));
    // The second byte of each position, its 8-bit fraction, into both
    // 16-bit halves of the lane.
    const __m256i fractionBytes =
        _mm256_setr_epi8(1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1, 1, -1, 1, -1, 5,
                         -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1);
    const __m256i rowStride = _mm256_set1_epi32(stride);
    // Unturned, every pixel reads the same texel rows, with the same
    // vertical fraction.
    const uint64_t* const base =
        kTurned ? pairs : pairs + static_cast<std::ptrdiff_t>(span.v >> 16) * stride;
    const __m256i rowFy = _mm256_shuffle_epi8(v, fractionBytes);
    uint32_t* at = out + span.first;
    for (int left = span.last - span.first + 1; left > 0;
         left -= 8, at += 8, u = _mm256_add_epi32(u, stepU8), v = _mm256_add_epi32(v, stepV8)) {
        __m256i pu = u;
        __m256i pv = v;
        __m256i inRow = _mm256_set1_epi32(-1);
        if (left < 8) {
            const __m256i last = _mm256_min_epi32(lane, _mm256_set1_epi32(left - 1));
            pu = _mm256_permutevar8x32_epi32(u, last);
            pv = _mm256_permutevar8x32_epi32(v, last);
            inRow = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), lane);
        }
        __m256i index = _mm256_srli_epi32(pu, 16);
        if constexpr (kTurned) {
            index =
                _mm256_add_epi32(index, _mm256_mullo_epi32(_mm256_srli_epi32(pv, 16), rowStride));
        }
        __m256i t00, t10, t01, t11;
        Blocks8(base, index, t00, t10, t01, t11);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(t00, t10), _mm256_or_si256(t01, t11));
        if (_mm256_testz_si256(any, any))
            continue;
        const __m256i fx = _mm256_shuffle_epi8(pu, fractionBytes);
        const __m256i fy = kTurned ? _mm256_shuffle_epi8(pv, fractionBytes) : rowFy;
        const __m256i w11 = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(fx, fy), _mm256_set1_epi16(128)), 8);
        const __m256i w10 = _mm256_sub_epi16(fx, w11);
        const __m256i w01 = _mm256_sub_epi16(fy, w11);
        const __m256i w00 = _mm256_sub_epi16(_mm256_sub_epi16(_mm256_set1_epi16(256), fx), w01);
        const __m256i sumRB =
            Mix8(RedBlue8(t00), RedBlue8(t10), RedBlue8(t01), RedBlue8(t11), w00, w10, w01, w11);
        const __m256i sumGA = Mix8(GreenAlpha8(t00), GreenAlpha8(t10), GreenAlpha8(t01),
                                   GreenAlpha8(t11), w00, w10, w01, w11);
        if (left >= 8) {
            __m256i* const whole = reinterpret_cast<__m256i*>(at);
            _mm256_storeu_si256(whole, BlendSums8(sumRB, sumGA, _mm256_loadu_si256(whole)));
        } else {
            int* const some = reinterpret_cast<int*>(at);
            _mm256_maskstore_epi32(some, inRow,
                                   BlendSums8(sumRB, sumGA, _mm256_maskload_epi32(some, inRow)));
        }
    }
}

// The same again, sixteen pixels at a time: every step of BilinearRowWide in
// registers twice as wide, with masks for the last group of a row.
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 intrinsics fill their unused inputs with undefined
// values, which its warnings take for uninitialised ones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
NIGHTGLAZE_AVX512 inline __m512i RedBlue16(__m512i pixels) {
    return _mm512_and_si512(pixels, _mm512_set1_epi32(0x00FF00FF));
}

NIGHTGLAZE_AVX512 inline __m512i GreenAlpha16(__m512i pixels) {
    return _mm512_srli_epi16(pixels, 8);
}

NIGHTGLAZE_AVX512 inline __m512i Mix16(__m512i t00, __m512i t10, __m512i t01, __m512i t11,
                                       __m512i w00, __m512i w10, __m512i w01, __m512i w11) {
    return _mm512_add_epi16(
        _mm512_add_epi16(_mm512_mullo_epi16(t00, w00), _mm512_mullo_epi16(t10, w10)),
        _mm512_add_epi16(_mm512_mullo_epi16(t01, w01), _mm512_mullo_epi16(t11, w11)));
}

NIGHTGLAZE_AVX512 inline __m512i OverPair16(__m512i sum, __m512i frame, __m512i clear) {
    const __m512i under =
        _mm512_mulhi_epu16(clear, _mm512_mullo_epi16(frame, _mm512_set1_epi16(257)));
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(sum, under), _mm512_set1_epi16(128)),
                             8);
}

NIGHTGLAZE_AVX512 inline __m512i BlendSums16(__m512i sumRB, __m512i sumGA, __m512i dst) {
    constexpr int kHighHalves = (3 << 6) | (3 << 4) | (1 << 2) | 1;
    const __m512i alpha =
        _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(sumGA, kHighHalves), kHighHalves);
    const __m512i clear =
        _mm512_sub_epi16(_mm512_set1_epi16(static_cast<int16_t>(255 * 256)), alpha);
    const __m512i rb = OverPair16(sumRB, RedBlue16(dst), clear);
    const __m512i ga = OverPair16(sumGA, GreenAlpha16(dst), clear);
    return _mm512_or_si512(rb, _mm512_slli_epi16(ga, 8));
}

NIGHTGLAZE_AVX512 inline __m512i FourBlocks(const uint64_t* pairs, const int32_t* at) {
    auto block = [pairs](int32_t index) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + index));
    };
    __m512i blocks = _mm512_castsi128_si512(block(at[0]));
    blocks = _mm512_inserti32x4(blocks, block(at[4]), 1);
    blocks = _mm512_inserti32x4(blocks, block(at[8]), 2);
    return _mm512_inserti32x4(blocks, block(at[12]), 3);
}

NIGHTGLAZE_AVX512 inline void Blocks16(const uint64_t* pairs, __m512i index, __m512i& t00,
                                       __m512i& t10, __m512i& t01, __m512i& t11) {
    alignas(64) int32_t at[16];
    _mm512_store_si512(at, index);
    asm("" : "+m"(at));
    // Pixels k, k + 4, k + 8 and k + 12 side by side.
    const __m512i b0 = FourBlocks(pairs, at + 0);
    const __m512i b1 = FourBlocks(pairs, at + 1);
    const __m512i b2 = FourBlocks(pairs, at + 2);
    const __m512i b3 = FourBlocks(pairs, at + 3);
    const __m512i left01 = _mm512_unpacklo_epi32(b0, b1);
    const __m512i right01 = _mm512_unpackhi_epi32(b0, b1);
    const __m512i left23 = _mm512_unpacklo_epi32(b2, b3);
    const __m512i right23 = _mm512_unpackhi_epi32(b2, b3);
    t00 = _mm512_unpacklo_epi64(left01, left23);
    t01 = _mm512_unpackhi_epi64(left01, left23);
    t10 = _mm512_unpacklo_epi64(right01, right23);
    t11 = _mm512_unpackhi_epi64(right01, right23);
}

NIGHTGLAZE_AVX512 inline __m512i Positions16(int32_t start, int32_t step) {
    return _mm512_add_epi32(
        _mm512_set1_epi32(start),
        _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                           _mm512_set1_epi32(step)));
}

template <bool kTurned>
NIGHTGLAZE_AVX512 void BilinearRowWidest(const uint64_t* pairs, int stride, const RowSpan& span,
                                         int32_t stepU, int32_t stepV, uint32_t* out) {
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i u = Positions16(span.u, stepU);
    __m512i v = Positions16(span.v, stepV);
    const __m512i stepU16 = _mm512_set1_epi32(Steps(stepU, 16));
    const __m512i stepV16 = _mm512_set1_epi32(Steps(stepV, 16));
    // Bytes 1, 5, 9 and 13 of each 128-bit lane, each into both halves of
    // its 32-bit lane.
    const __m512i fractionBytes = _mm512_set4_epi32(int32_t(0xFF0DFF0Du), int32_t(0xFF09FF09u),
                                                    int32_t(0xFF05FF05u), int32_t(0xFF01FF01u));
    const __m512i rowStride = _mm512_set1_epi32(stride);
    const uint64_t* const base =
        kTurned ? pairs : pairs + static_cast<std::ptrdiff_t>(span.v >> 16) * stride;
    const __m512i rowFy = _mm512_shuffle_epi8(v, fractionBytes);
    uint32_t* at = out + span.first;
    for (int left = span.last - span.first + 1; left > 0;
         left -= 16, at += 16, u = _mm512_add_epi32(u, stepU16), v = _mm512_add_epi32(v, stepV16)) {
        __m512i pu = u;
        __m512i pv = v;
        __mmask16 inRow = 0xFFFF;
        if (left < 16) {
            const __m512i last = _mm512_min_epi32(lane, _mm512_set1_epi32(left - 1));
            pu = _mm512_permutexvar_epi32(last, u);
            pv = _mm512_permutexvar_epi32(last, v);
            inRow = static_cast<__mmask16>((1u << left) - 1);
        }
        __m512i index = _mm512_srli_epi32(pu, 16);
        if constexpr (kTurned) {
            index =
                _mm512_add_epi32(index, _mm512_mullo_epi32(_mm512_srli_epi32(pv, 16), rowStride));
        }
        __m512i t00, t10, t01, t11;
        Blocks16(base, index, t00, t10, t01, t11);
        const __m512i any = _mm512_or_si512(_mm512_or_si512(t00, t10), _mm512_or_si512(t01, t11));
        if (_mm512_test_epi32_mask(any, any) == 0)
            continue;
        const __m512i fx = _mm512_shuffle_epi8(pu, fractionBytes);
        const __m512i fy = kTurned ? _mm512_shuffle_epi8(pv, fractionBytes) : rowFy;
        const __m512i w11 = _mm512_srli_epi16(
            _mm512_add_epi16(_mm512_mullo_epi16(fx, fy), _mm512_set1_epi16(128)), 8);
        const __m512i w10 = _mm512_sub_epi16(fx, w11);
        const __m512i w01 = _mm512_sub_epi16(fy, w11);
        const __m512i w00 = _mm512_sub_epi16(_mm512_sub_epi16(_mm512_set1_epi16(256), fx), w01);
        const __m512i sumRB = Mix16(RedBlue16(t00), RedBlue16(t10), RedBlue16(t01), RedBlue16(t11),
                                    w00, w10, w01, w11);
        const __m512i sumGA = Mix16(GreenAlpha16(t00), GreenAlpha16(t10), GreenAlpha16(t01),
                                    GreenAlpha16(t11), w00, w10, w01, w11);
        _mm512_mask_storeu_epi32(at, inRow,
                                 BlendSums16(sumRB, sumGA, _mm512_maskz_loadu_epi32(inRow, at)));
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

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
void BilinearRowBest(const uint32_t* texels, [[maybe_unused]] const uint64_t* pairs, int stride,
                     const RowSpan& span, int32_t stepU, int32_t stepV, uint32_t* out) {
#if defined(NIGHTGLAZE_WIDE_BLEND)
    if (pairs != nullptr && widestBlend && wideBlend && !portableBlend && HasAvx512()) {
        BilinearRowWidest<kTurned>(pairs, stride, span, stepU, stepV, out);
        return;
    }
    if (pairs != nullptr && wideBlend && !portableBlend && HasAvx2()) {
        BilinearRowWide<kTurned>(pairs, stride, span, stepU, stepV, out);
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

    // Pixels [from, to] of a row whose box spans `span`. The columns are
    // worked out for the box, which every row of the drawing shares; the
    // texel rows are mixed only where [from, to] reads them.
    void Draw(const RowSpan& span, int from, int to, int32_t stepU, uint32_t* out) {
        if (span.first != first || span.last != last || span.u != startU)
            MakeColumns(span, stepU);
        const int fromColumn = column[from - first];
        const int toColumn = column[to - first];
        MixRows(span.v, std::min(fromColumn, toColumn), std::max(fromColumn, toColumn) + 1);
        int x = from;
#if defined(NIGHTGLAZE_WIDE_BLEND)
        if (wideBlend && !portableBlend && HasAvx2()) {
            x = ScaledPixelsWide(mixedRB.data(), mixedGA.data(), column.data(), leftWeight.data(),
                                 rightWeight.data(), first, x, to, out);
        }
#endif
#if defined(__SSE2__)
        if (!portableBlend) {
            for (; x + 3 <= to; x += 4) {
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
        for (; x <= to; ++x)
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
        for (int i = 0; i < count; ++i) {
            const int64_t u = int64_t(startU) + int64_t(i) * stepU;
            const int c = static_cast<int>(u >> 16);
            const uint32_t fx = static_cast<uint32_t>(u >> 8) & 0xFF;
            column[i] = c;
            leftWeight[i] = std::min<uint32_t>((256 - fx) << 8, 0xFFFF) * 0x10001u;
            rightWeight[i] = (fx << 8) * 0x10001u;
        }
    }

    // The row's two texel rows mixed by the fraction of `v` in columns
    // [lowColumn, highColumn], blue and red in one word, green and alpha in
    // the other, each a sum times 256.
    void MixRows(int32_t v, int lowColumn, int highColumn) {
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
};

}  // namespace

void PairTexels(const uint32_t* texels, int width, int height, uint64_t* pairs) {
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(width + 2) * (height + 1);
    const uint32_t* below = texels + width + 2;
    for (std::ptrdiff_t i = 0; i < count; ++i)
        pairs[i] = texels[i] | uint64_t(below[i]) << 32;
}

PictureShape ShapeOf(const uint32_t* texels, int width, int height) {
    PictureShape shape;
    shape.left = width;
    shape.top = height;
    shape.sumLow = width + height;
    shape.sumHigh = 0;
    shape.differenceLow = width;
    shape.differenceHigh = -height;
    const int stride = width + 2;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = texels + static_cast<std::ptrdiff_t>(y + 1) * stride + 1;
        for (int x = 0; x < width; ++x) {
            if (row[x] == 0)
                continue;
            shape.left = std::min(shape.left, x);
            shape.right = std::max(shape.right, x + 1);
            shape.top = std::min(shape.top, y);
            shape.bottom = y + 1;
            shape.sumLow = std::min(shape.sumLow, x + y);
            shape.sumHigh = std::max(shape.sumHigh, x + y + 1);
            shape.differenceLow = std::min(shape.differenceLow, x - y);
            shape.differenceHigh = std::max(shape.differenceHigh, x - y + 1);
        }
    }
    return shape;
}

uint64_t MappedPixels() {
    return mappedPixels;
}

void UseShapeSpans(bool shape) {
    shapeSpans = shape;
}

void UsePortableBlend(bool portable) {
    portableBlend = portable;
}

void UseWideBlend(bool wide) {
    wideBlend = wide;
}

void UseWidestBlend(bool widest) {
    widestBlend = widest;
}

void DrawMapped(const Picture& picture, const AffineMap& map, bool bilinear, uint32_t* frame,
                int frameWidth, int x0, int y0, int x1, int y1) {
    const PictureShape& shape = picture.shape;
    if (picture.texels == nullptr || picture.width <= 0 || picture.height <= 0 || x0 >= x1 ||
        y0 >= y1 || shape.left >= shape.right || shape.top >= shape.bottom) {
        return;
    }
    const int stride = picture.width + 2;
    constexpr double kOne = 65536.0;
    // A sample at (u, v), in the bordered picture's texels, sees texel (x, y)
    // of the picture when u lies in [x + inset, x + 2) and v in
    // [y + inset, y + 2): bilinear (inset 0), its 2 x 2 block starts at x or
    // x + 1 of the bordered picture; nearest (inset 1), it is the texel. So
    // the box's texels are seen from u in [left + inset, right + 1), and
    // likewise in v.
    const int inset = bilinear ? 0 : 1;
    auto scaled = [](int64_t texels) { return texels * 65536; };
    const int64_t lowU = scaled(shape.left + inset);
    const int64_t highU = scaled(shape.right + 1);
    const int64_t lowV = scaled(shape.top + inset);
    const int64_t highV = scaled(shape.bottom + 1);
    // On the diagonals, u + v lies in [x + y + 2 inset, x + y + 4), and
    // u - v strictly between x - y - 2 + inset and x - y + 2 - inset; the
    // bounds take those two ends in too.
    const int64_t lowSum = scaled(int64_t(shape.sumLow) + 2 * inset);
    const int64_t highSum = scaled(int64_t(shape.sumHigh) + 3);
    const int64_t lowDifference = scaled(int64_t(shape.differenceLow) - 2 + inset);
    const int64_t highDifference = scaled(int64_t(shape.differenceHigh) + 1 - inset);
    // The border shifts texels by one; bilinear samples are taken relative
    // to texel centres.
    const double shift = bilinear ? 0.5 : 1.0;
    const int32_t stepU = static_cast<int32_t>(RoundToInt(map.a * kOne));
    const int32_t stepV = static_cast<int32_t>(RoundToInt(map.d * kOne));
    const int64_t stepSum = int64_t(stepU) + stepV;
    const int64_t stepDifference = int64_t(stepU) - stepV;
    auto inverse = [](int64_t step) { return step != 0 ? 1.0 / static_cast<double>(step) : 0.0; };
    const double inverseU = inverse(stepU);
    const double inverseV = inverse(stepV);
    const double inverseSum = inverse(stepSum);
    const double inverseDifference = inverse(stepDifference);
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
        // The box bounds the texels read; the diagonals only spare pixels
        // whose blocks are all clear.
        int64_t first = x0;
        int64_t last = x1 - 1;
        Narrow(startU, stepU, inverseU, lowU, highU, x0, first, last);
        Narrow(startV, stepV, inverseV, lowV, highV, x0, first, last);
        if (first > last)
            continue;
        const int64_t boxFirst = first;
        const int64_t boxLast = last;
        if (shapeSpans) {
            Narrow(startU + startV, stepSum, inverseSum, lowSum, highSum, x0, first, last);
            Narrow(startU - startV, stepDifference, inverseDifference, lowDifference,
                   highDifference, x0, first, last);
            if (first > last)
                continue;
        }
        uint32_t* out = frame + static_cast<size_t>(y) * frameWidth;
        mappedPixels += static_cast<uint64_t>(last - first + 1);
        if (alongRows) {
            RowSpan box;
            box.first = static_cast<int>(boxFirst);
            box.last = static_cast<int>(boxLast);
            box.u = static_cast<int32_t>(startU + (boxFirst - x0) * stepU);
            box.v = static_cast<int32_t>(startV);
            scaledRows->Draw(box, static_cast<int>(first), static_cast<int>(last), stepU, out);
            continue;
        }
        RowSpan span;
        span.first = static_cast<int>(first);
        span.last = static_cast<int>(last);
        span.u = static_cast<int32_t>(startU + (first - x0) * stepU);
        span.v = static_cast<int32_t>(startV + (first - x0) * stepV);
        if (bilinear) {
            if (stepV == 0) {
                BilinearRowBest<false>(picture.texels, picture.pairs, stride, span, stepU, stepV,
                                       out);
            } else {
                BilinearRowBest<true>(picture.texels, picture.pairs, stride, span, stepU, stepV,
                                      out);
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
