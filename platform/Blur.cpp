#include "platform/Blur.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define NIGHTGLAZE_WIDE_BLUR 1
#endif

namespace kit {

namespace {

// One output row from seven input rows (or seven shifted views of one row),
// byte by byte, so the channels need no unpacking and the loop vectorises.
void Taps(const uint8_t* __restrict c, const uint8_t* __restrict l1, const uint8_t* __restrict r1,
          const uint8_t* __restrict l2, const uint8_t* __restrict r2, const uint8_t* __restrict l3,
          const uint8_t* __restrict r3, uint8_t* __restrict out, size_t count) {
    constexpr uint32_t w0 = kBlurWeights[0];
    constexpr uint32_t w1 = kBlurWeights[1];
    constexpr uint32_t w2 = kBlurWeights[2];
    constexpr uint32_t w3 = kBlurWeights[3];
    constexpr uint32_t half = 1u << (kBlurShift - 1);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t sum = w0 * c[i] + w1 * (uint32_t(l1[i]) + r1[i]) +
                             w2 * (uint32_t(l2[i]) + r2[i]) + w3 * (uint32_t(l3[i]) + r3[i]) + half;
        out[i] = static_cast<uint8_t>(sum >> kBlurShift);
    }
}

#if defined(__SSE2__)
// Taps, sixteen bytes at a time: the very products and sums of the plain
// loop, so the bytes are the same. Each byte is widened to a word, and the
// words of a tap pair are interleaved so that one multiply-add takes two
// taps; the weights are halved for the centre, taken twice, so that every
// weight fits a signed word.
inline __m128i WordSum16(bool high, __m128i a, __m128i b) {
    const __m128i zero = _mm_setzero_si128();
    if (high)
        return _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    return _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
}

inline __m128i TapSums16(__m128i centre2, __m128i s1, __m128i s2, __m128i s3) {
    const __m128i inner = _mm_set1_epi32(int(kBlurWeights[0] / 2 | (kBlurWeights[1] << 16)));
    const __m128i outer = _mm_set1_epi32(int(kBlurWeights[2] | (kBlurWeights[3] << 16)));
    const __m128i half = _mm_set1_epi32(1 << (kBlurShift - 1));
    auto sums = [&](__m128i inners, __m128i outers) {
        return _mm_srli_epi32(
            _mm_add_epi32(
                _mm_add_epi32(_mm_madd_epi16(inners, inner), _mm_madd_epi16(outers, outer)), half),
            kBlurShift);
    };
    // Every sum is a byte by now, so the signed packing keeps it.
    return _mm_packs_epi32(sums(_mm_unpacklo_epi16(centre2, s1), _mm_unpacklo_epi16(s2, s3)),
                           sums(_mm_unpackhi_epi16(centre2, s1), _mm_unpackhi_epi16(s2, s3)));
}

void Taps16(const uint8_t* c, const uint8_t* l1, const uint8_t* r1, const uint8_t* l2,
            const uint8_t* r2, const uint8_t* l3, const uint8_t* r3, uint8_t* out, size_t count) {
    auto load = [](const uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i vc = load(c + i);
        const __m128i vl1 = load(l1 + i), vr1 = load(r1 + i);
        const __m128i vl2 = load(l2 + i), vr2 = load(r2 + i);
        const __m128i vl3 = load(l3 + i), vr3 = load(r3 + i);
        const __m128i low = TapSums16(WordSum16(false, vc, vc), WordSum16(false, vl1, vr1),
                                      WordSum16(false, vl2, vr2), WordSum16(false, vl3, vr3));
        const __m128i high = TapSums16(WordSum16(true, vc, vc), WordSum16(true, vl1, vr1),
                                       WordSum16(true, vl2, vr2), WordSum16(true, vl3, vr3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
    Taps(c + i, l1 + i, r1 + i, l2 + i, r2 + i, l3 + i, r3 + i, out + i, count - i);
}
#endif

#if defined(NIGHTGLAZE_WIDE_BLUR)
#define NIGHTGLAZE_AVX2 __attribute__((target("avx2")))

NIGHTGLAZE_AVX2 inline __m256i Load(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The low (or high) eight bytes of each 128-bit half of `a` and `b`, as
// words, added.
NIGHTGLAZE_AVX2 inline __m256i WordSum(bool high, __m256i a, __m256i b) {
    const __m256i zero = _mm256_setzero_si256();
    if (high)
        return _mm256_add_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero));
    return _mm256_add_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero));
}

// Sixteen sums from words: (2 c, l1 + r1) by (w0 / 2, w1) plus (l2 + r2,
// l3 + r3) by (w2, w3), in 32-bit lanes, rounded, shifted down and packed
// back to words.
NIGHTGLAZE_AVX2 inline __m256i TapSums(__m256i centre2, __m256i s1, __m256i s2, __m256i s3) {
    const __m256i inner = _mm256_set1_epi32(int(kBlurWeights[0] / 2 | (kBlurWeights[1] << 16)));
    const __m256i outer = _mm256_set1_epi32(int(kBlurWeights[2] | (kBlurWeights[3] << 16)));
    const __m256i half = _mm256_set1_epi32(1 << (kBlurShift - 1));
    const __m256i lo = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(centre2, s1), inner),
                         _mm256_madd_epi16(_mm256_unpacklo_epi16(s2, s3), outer)),
        half);
    const __m256i hi = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(centre2, s1), inner),
                         _mm256_madd_epi16(_mm256_unpackhi_epi16(s2, s3), outer)),
        half);
    return _mm256_packus_epi32(_mm256_srli_epi32(lo, kBlurShift),
                               _mm256_srli_epi32(hi, kBlurShift));
}

// Taps, thirty-two bytes at a time: the very products and sums of the plain
// loop, so the bytes are the same. The unpacking and the packing both work
// within 128-bit halves and undo each other, so every byte lands where it
// came from.
NIGHTGLAZE_AVX2 void TapsWide(const uint8_t* c, const uint8_t* l1, const uint8_t* r1,
                              const uint8_t* l2, const uint8_t* r2, const uint8_t* l3,
                              const uint8_t* r3, uint8_t* out, size_t count) {
    static_assert(kBlurWeights[0] % 2 == 0 && kBlurWeights[0] / 2 < 32768 &&
                  kBlurWeights[1] < 32768 && kBlurWeights[2] < 32768 && kBlurWeights[3] < 32768);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i vc = Load(c + i);
        const __m256i vl1 = Load(l1 + i), vr1 = Load(r1 + i);
        const __m256i vl2 = Load(l2 + i), vr2 = Load(r2 + i);
        const __m256i vl3 = Load(l3 + i), vr3 = Load(r3 + i);
        const __m256i low = TapSums(WordSum(false, vc, vc), WordSum(false, vl1, vr1),
                                    WordSum(false, vl2, vr2), WordSum(false, vl3, vr3));
        const __m256i high = TapSums(WordSum(true, vc, vc), WordSum(true, vl1, vr1),
                                     WordSum(true, vl2, vr2), WordSum(true, vl3, vr3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(low, high));
    }
    Taps(c + i, l1 + i, r1 + i, l2 + i, r2 + i, l3 + i, r3 + i, out + i, count - i);
}
#endif

}  // namespace

void GaussianBlur(uint32_t* pixels, int width, int height, [[maybe_unused]] BlurLanes lanes) {
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    auto taps = Taps;
#if defined(__SSE2__)
    if (lanes != BlurLanes::kOne)
        taps = Taps16;
#endif
#if defined(NIGHTGLAZE_WIDE_BLUR)
    if (lanes == BlurLanes::kWidest && __builtin_cpu_supports("avx2"))
        taps = TapsWide;
#endif
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    uint8_t* image = reinterpret_cast<uint8_t*>(pixels);
    std::vector<uint8_t> passed(rowBytes * height);

    // Horizontal pass into `passed`. The row is copied between three repeats
    // of its first and last pixel, so the taps never leave the buffer.
    std::vector<uint8_t> padded(rowBytes + 6 * 4);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = image + rowBytes * y;
        for (int k = 0; k < 3; ++k) {
            std::memcpy(padded.data() + 4 * k, row, 4);
            std::memcpy(padded.data() + 12 + rowBytes + 4 * k, row + rowBytes - 4, 4);
        }
        std::memcpy(padded.data() + 12, row, rowBytes);
        const uint8_t* c = padded.data() + 12;
        taps(c, c - 4, c + 4, c - 8, c + 8, c - 12, c + 12, passed.data() + rowBytes * y, rowBytes);
    }

    // Vertical pass back into the image; rows beyond the top and bottom edges
    // repeat the edge row.
    auto row = [&](int y) { return passed.data() + rowBytes * std::clamp(y, 0, height - 1); };
    for (int y = 0; y < height; ++y) {
        taps(row(y), row(y - 1), row(y + 1), row(y - 2), row(y + 2), row(y - 3), row(y + 3),
             image + rowBytes * y, rowBytes);
    }
}

}  // namespace kit
