#include "platform/Blur.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

}  // namespace

void GaussianBlur(uint32_t* pixels, int width, int height) {
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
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
        Taps(c, c - 4, c + 4, c - 8, c + 8, c - 12, c + 12, passed.data() + rowBytes * y, rowBytes);
    }

    // Vertical pass back into the image; rows beyond the top and bottom edges
    // repeat the edge row.
    auto row = [&](int y) { return passed.data() + rowBytes * std::clamp(y, 0, height - 1); };
    for (int y = 0; y < height; ++y) {
        Taps(row(y), row(y - 1), row(y + 1), row(y - 2), row(y + 2), row(y - 3), row(y + 3),
             image + rowBytes * y, rowBytes);
    }
}

}  // namespace kit
