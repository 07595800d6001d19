// Drawing a picture through an affine map: the turned and scaled stars, the
// holes and every other DrawRotaGraph that is not a plain copy. Each row
// walks only the span of pixels whose sample can see the octagon around the
// texels that are not fully transparent, so a picture costs about what it
// covers rather than its bounding box.
#pragma once

#include <cstdint>

namespace kit {

struct AffineMap {
    // From frame to picture coordinates, both continuous (pixel centres at
    // +0.5): u = a x + b y + c, v = d x + e y + f.
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
};

// Where a picture's texels that are not fully transparent lie, in
// coordinates of the picture without its border: in the box [left, right) x
// [top, bottom), and between two lines on each diagonal, x + y in
// [sumLow, sumHigh) and x - y in [differenceLow, differenceHigh). Box and
// diagonals make an octagon around the shape. Rows across the star, a disc
// with a soft rim, walk a seventh fewer pixels cut to the octagon than
// across the box, and only a fifteenth more than the disc itself needs. An
// empty box draws nothing; the diagonals' defaults bound nothing.
struct PictureShape {
    static constexpr int kUnbounded = 1 << 28;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int sumLow = -kUnbounded;
    int sumHigh = kUnbounded;
    int differenceLow = -kUnbounded;
    int differenceHigh = kUnbounded;
};

struct Picture {
    // Premultiplied 0xAARRGGBB, row by row, with a border of one fully
    // transparent texel on every side: (width + 2) x (height + 2) texels.
    // The border lets a bilinear sample at the picture's edge read its four
    // texels without bounds checks.
    const uint32_t* texels = nullptr;
    // The same texels in pairs, (width + 2) x (height + 1) of them: each
    // texel with the one below it in the high half. Two neighbouring pairs
    // are the 2 x 2 block a bilinear sample reads, in one 16-byte load. Null,
    // the blocks are put together from the texels.
    const uint64_t* pairs = nullptr;
    int width = 0;
    int height = 0;
    PictureShape shape;
};

// The pairs of bordered texels (see Picture), `pairs` holding
// (width + 2) x (height + 1).
void PairTexels(const uint32_t* texels, int width, int height, uint64_t* pairs);

// The shape of bordered texels ((width + 2) x (height + 2), as in Picture):
// measured once, when a picture is made ready for drawing.
PictureShape ShapeOf(const uint32_t* texels, int width, int height);

// Composites the picture over the frame (0x00RRGGBB, `frameWidth` pixels a
// row) inside the rectangle [x0, x1) x [y0, y1), which must lie in the frame.
// Bilinear filtering fades the picture's edges over one texel; nearest
// sampling gives hard edges.
void DrawMapped(const Picture& picture, const AffineMap& map, bool bilinear, uint32_t* frame,
                int frameWidth, int x0, int y0, int x1, int y1);

// Pixels the rows of DrawMapped have walked since the program started: the
// covered area its cost is measured against.
uint64_t MappedPixels();

// Off, rows walk the picture's whole box rather than stopping at its
// octagon, as before the octagon was measured: the reference that tests hold
// the narrower rows to. Both give the same pixels.
void UseShapeSpans(bool shape);
// Blends with the plain C++ arithmetic even where SSE2 is available, so that
// the two can be checked against each other. Both give the same pixels.
void UsePortableBlend(bool portable);
// Blends eight pixels at a time with AVX2 where the processor has it (the
// default); off, four at a time with SSE2. Both give the same pixels.
void UseWideBlend(bool wide);
// Blends the pictures sampled pixel by pixel (turned, or unturned below half
// size) sixteen pixels at a time with AVX-512 where the processor has it and
// the wide blend is on (the default); off, eight at a time. Both give the
// same pixels.
void UseWidestBlend(bool widest);

}  // namespace kit
