// Drawing a picture through an affine map: the turned and scaled stars, the
// holes and every other DrawRotaGraph. Each row walks only the span of pixels
// whose sample falls on the picture, so a turned picture costs what it covers
// rather than its bounding box.
#pragma once

#include <cstdint>

namespace kit {

struct AffineMap {
    // From frame to picture coordinates, both continuous (pixel centres at
    // +0.5): u = a x + b y + c, v = d x + e y + f.
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
};

struct Picture {
    // Premultiplied 0xAARRGGBB, row by row.
    const uint32_t* texels = nullptr;
    int width = 0;
    int height = 0;
    // Every texel counts as opaque (a picture drawn without its alpha).
    bool opaque = false;
};

// Composites the picture over the frame (0x00RRGGBB, `frameWidth` pixels a
// row) inside the rectangle [x0, x1) x [y0, y1), which must lie in the frame.
// Bilinear filtering fades the picture's edges over half a texel; nearest
// sampling gives hard edges.
void DrawMapped(const Picture& picture, const AffineMap& map, bool bilinear, uint32_t* frame,
                int frameWidth, int x0, int y0, int x1, int y1);

}  // namespace kit
