#include "platform/Resample.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit {

namespace {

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

// Mixes two premultiplied pixels, weight 0..256 of the second.
inline uint32_t Lerp(uint32_t p, uint32_t q, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t rb = (((p & 0xFF00FF) * keep + (q & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
    const uint32_t ag =
        ((((p >> 8) & 0xFF00FF) * keep + ((q >> 8) & 0xFF00FF) * weight)) & 0xFF00FF00;
    return rb | ag;
}

#if defined(__SSE2__)
// The bilinear mix of four texels and its blend over `dst`, one channel per
// 16-bit lane: the weights of the four texels (summing to 256) multiply the
// texels in pairs, and the blend is Over's arithmetic side by side.
inline uint32_t BilinearOver(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t fx,
                             uint32_t fy, uint32_t dst) {
    const uint32_t w11 = (fx * fy) >> 8;
    const uint32_t w10 = fx - w11;
    const uint32_t w01 = fy - w11;
    const uint32_t w00 = 256 - fx - fy + w11;
    const __m128i zero = _mm_setzero_si128();
    // Channels of each pair side by side: b0 b1 g0 g1 r0 r1 a0 a1.
    const __m128i top = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(t00)), _mm_cvtsi32_si128(int(t10))), zero);
    const __m128i bottom = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(t01)), _mm_cvtsi32_si128(int(t11))), zero);
    const __m128i sum =
        _mm_add_epi32(_mm_madd_epi16(top, _mm_set1_epi32(int((w10 << 16) | w00))),
                      _mm_madd_epi16(bottom, _mm_set1_epi32(int((w11 << 16) | w01))));
    const __m128i sample = _mm_packs_epi32(_mm_srli_epi32(sum, 8), zero);
    const uint32_t alpha = uint32_t(_mm_extract_epi16(sample, 3));
    if (alpha == 0)
        return dst;
    const __m128i inverse = _mm_set1_epi16(short(255 - alpha));
    __m128i under = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(dst)), zero), inverse);
    under = _mm_add_epi16(under, _mm_set1_epi16(128));
    under = _mm_srli_epi16(_mm_add_epi16(under, _mm_srli_epi16(under, 8)), 8);
    const __m128i result = _mm_add_epi16(sample, under);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(result, zero))) & 0xFFFFFF;
}
#endif

// The pixels [lo, hi] of a row for which lo' <= k + slope * x <= hi'
// (widened by one, as the texel fetch checks its bounds anyway).
inline void Narrow(double k, double slope, double low, double high, double& from, double& to) {
    if (std::fabs(slope) < 1e-12) {
        if (k < low || k > high) {
            from = 1;
            to = 0;
        }
        return;
    }
    double p = (low - k) / slope;
    double q = (high - k) / slope;
    if (p > q)
        std::swap(p, q);
    from = std::max(from, std::floor(p) - 1);
    to = std::min(to, std::ceil(q) + 1);
}

}  // namespace

void DrawMapped(const Picture& picture, const AffineMap& map, bool bilinear, uint32_t* frame,
                int frameWidth, int x0, int y0, int x1, int y1) {
    const int w = picture.width;
    const int h = picture.height;
    if (picture.texels == nullptr || w <= 0 || h <= 0 || x0 >= x1 || y0 >= y1)
        return;
    const uint32_t force = picture.opaque ? 0xFF000000u : 0;
    const uint32_t* texels = picture.texels;
    auto texel = [&](int x, int y) -> uint32_t {
        return static_cast<unsigned>(x) < static_cast<unsigned>(w) &&
                       static_cast<unsigned>(y) < static_cast<unsigned>(h)
                   ? texels[static_cast<size_t>(y) * w + x] | force
                   : 0u;
    };
    // Bilinear samples are taken relative to texel centres; a sample within a
    // texel of the picture still sees part of it.
    const double shift = bilinear ? 0.5 : 0.0;
    const double lowU = bilinear ? -1.0 : 0.0;
    const double lowV = lowU;
    const double highU = bilinear ? w : w - 1e-9;
    const double highV = bilinear ? h : h - 1e-9;
    const int32_t stepU = static_cast<int32_t>(std::lround(map.a * 65536.0));
    const int32_t stepV = static_cast<int32_t>(std::lround(map.d * 65536.0));
    for (int y = y0; y < y1; ++y) {
        const double cy = y + 0.5;
        // Sample position of pixel x: (ku + a x, kv + d x).
        const double ku = map.a * 0.5 + map.b * cy + map.c - shift;
        const double kv = map.d * 0.5 + map.e * cy + map.f - shift;
        double from = x0;
        double to = x1 - 1;
        Narrow(ku, map.a, lowU, highU, from, to);
        Narrow(kv, map.d, lowV, highV, from, to);
        if (from > to)
            continue;
        const int first = static_cast<int>(from);
        const int last = static_cast<int>(to);
        int32_t u = static_cast<int32_t>(std::floor((ku + map.a * first) * 65536.0));
        int32_t v = static_cast<int32_t>(std::floor((kv + map.d * first) * 65536.0));
        uint32_t* out = frame + static_cast<size_t>(y) * frameWidth;
        for (int x = first; x <= last; ++x, u += stepU, v += stepV) {
            const int tx = u >> 16;
            const int ty = v >> 16;
            uint32_t sample;
            if (!bilinear) {
                sample = texel(tx, ty);
            } else {
                const uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xFF;
                const uint32_t fy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
                uint32_t t00, t10, t01, t11;
                if (tx >= 0 && ty >= 0 && tx + 1 < w && ty + 1 < h) {
                    const uint32_t* row = texels + static_cast<size_t>(ty) * w + tx;
                    t00 = row[0] | force;
                    t10 = row[1] | force;
                    t01 = row[w] | force;
                    t11 = row[w + 1] | force;
                } else {
                    t00 = texel(tx, ty);
                    t10 = texel(tx + 1, ty);
                    t01 = texel(tx, ty + 1);
                    t11 = texel(tx + 1, ty + 1);
                }
                if ((t00 | t10 | t01 | t11) == 0)
                    continue;
#if defined(__SSE2__)
                out[x] = BilinearOver(t00, t10, t01, t11, fx, fy, out[x]);
                continue;
#else
                sample = Lerp(Lerp(t00, t10, fx), Lerp(t01, t11, fx), fy);
#endif
            }
            out[x] = Over(sample, out[x]);
        }
    }
}

}  // namespace kit
