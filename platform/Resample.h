// Drawing a picture through an affine map: the turned and scaled stars, the
// holes and every other DrawRotaGraph that is not a plain copy. Each row
// walks only the span of pixels whose sample can see a texel that is not
// fully transparent, so a picture costs what it covers rather than its
// bounding box.
#pragma once

#include <cstdint>

namespace kit {

struct AffineMap {
    // From frame to picture coordinates, both continuous (pixel centres at
    // +0.5): u = a x + b y + c, v = d x + e y + f.
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
};

struct Picture {
    // Premultiplied 0xAARRGGBB, row by row, with a border of one fully
    // transparent texel on every side: (width + 2) x (height + 2) texels.
    // The border lets a bilinear sample at the picture's edge read its four
    // texels without bounds checks.
    const uint32_t* texels = nullptr;
    int width = 0;
    int height = 0;
    // The texels that are not fully transparent lie in [left, right) x
    // [top, bottom), in coordinates of the picture without its border. An
    // empty box draws nothing.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Composites the picture over the frame (0x00RRGGBB, `frameWidth` pixels a
// row) inside the rectangle [x0, x1) x [y0, y1), which must lie in the frame.
// Bilinear filtering fades the picture's edges over one texel; nearest
// sampling gives hard edges.
void DrawMapped(const Picture& picture, const AffineMap& map, bool bilinear, uint32_t* frame,
                int frameWidth, int x0, int y0, int x1, int y1);

// Pixels the rows of DrawMapped have walked since the program started: the
// covered area its cost is measured against.
uint64_t MappedPixels();

// Blends with the plain C++ arithmetic even where SSE2 is available, so that
// the two can be checked against each other. Both give the same pixels.
void UsePortableBlend(bool portable);
// Blends eight pixels at a time with AVX2 where the processor has it (the
// default); off, four at a time with SSE2. Both give the same pixels.
void UseWideBlend(bool wide);

}  // namespace kit
