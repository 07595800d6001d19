// The drawing rules of the kit, checked on the headless frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/Blur.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/MaskRule.h"
#include "platform/Resample.h"

namespace {

class KitDraw : public ::testing::Test {
protected:
    void SetUp() override {
        kit::ResetForTests();
        kit::UseHeadless(true);
        ASSERT_EQ(DxLib_Init(), 0);
        SetDrawScreen(DX_SCREEN_BACK);
        SetDrawMode(DX_DRAWMODE_NEAREST);
    }
    void TearDown() override { kit::ResetForTests(); }

    static int Solid(int w, int h, uint32_t argb) {
        return kit::MakeImageFromPixels(std::vector<uint32_t>(size_t(w) * h, argb), w, h);
    }
    static int Count(uint32_t rgb) {
        const uint32_t* frame = kit::FramePixels();
        int count = 0;
        for (int i = 0; i < kit::FrameWidth() * kit::FrameHeight(); ++i)
            count += frame[i] == rgb;
        return count;
    }
};

int RedOf(uint32_t p) {
    return (p >> 16) & 0xFF;
}

TEST(KitBlur, WeightsSumToOneInFixedPoint) {
    uint32_t sum = kit::kBlurWeights[0];
    for (int d = 1; d <= 3; ++d)
        sum += 2 * kit::kBlurWeights[d];
    EXPECT_EQ(sum, 1u << kit::kBlurShift);
}

TEST(KitBlur, SingleBrightPixelSpreadsByTheNormalisedWeights) {
    const int size = 15;
    std::vector<uint32_t> pixels(size * size, 0xFF000000u);
    pixels[7 * size + 7] = 0xFFFFFFFFu;
    kit::GaussianBlur(pixels.data(), size, size);
    double norm = 0.0;
    for (int d = -3; d <= 3; ++d)
        norm += std::exp(-double(d) * d);
    for (int dy = -5; dy <= 5; ++dy) {
        for (int dx = -5; dx <= 5; ++dx) {
            const double expected =
                255.0 * std::exp(-double(dx) * dx) * std::exp(-double(dy) * dy) / (norm * norm);
            const int got = RedOf(pixels[(7 + dy) * size + 7 + dx]);
            EXPECT_NEAR(got, expected, 1.0) << dx << "," << dy;
            if (std::abs(dx) > 3 || std::abs(dy) > 3) {
                EXPECT_EQ(got, 0) << dx << "," << dy;
            }
        }
    }
    // Alpha is blurred like the colours: an opaque picture stays opaque.
    EXPECT_EQ(pixels[0] >> 24, 0xFFu);
}

TEST(KitBlur, FlatPictureStaysExactlyFlat) {
    for (uint32_t colour : {0xFF000000u, 0xFFFFFFFFu, 0xFF7F3C11u, 0xFF010203u}) {
        std::vector<uint32_t> pixels(37 * 23, colour);
        kit::GaussianBlur(pixels.data(), 37, 23);
        for (uint32_t p : pixels)
            ASSERT_EQ(p, colour);
    }
}

TEST(KitBlur, WideAndPlainBlursGiveTheSamePixels) {
    // Odd sizes, so rows end in the middle of a 32-byte block, and noise
    // with every byte value.
    for (auto [w, h] : {std::pair{37, 23}, std::pair{640, 8}, std::pair{3, 40}}) {
        std::vector<uint32_t> noise(size_t(w) * h);
        uint32_t state = 12345;
        for (uint32_t& p : noise) {
            state = state * 1664525u + 1013904223u;
            p = state;
        }
        noise[0] = 0xFFFFFFFFu;
        noise[1] = 0;
        std::vector<uint32_t> plain = noise;
        kit::GaussianBlur(plain.data(), w, h, kit::BlurLanes::kOne);
        EXPECT_FALSE(plain == noise);
        for (kit::BlurLanes lanes : {kit::BlurLanes::kWidest, kit::BlurLanes::kSixteen}) {
            std::vector<uint32_t> wide = noise;
            kit::GaussianBlur(wide.data(), w, h, lanes);
            EXPECT_TRUE(wide == plain) << w << " x " << h << ", lanes " << int(lanes);
        }
    }
}

TEST(KitBlur, EdgesRepeatTheEdgePixel) {
    // A bright left column: with the edge repeated, the column keeps the
    // weight of the taps that fall beyond the edge; a zero border would give
    // 200 * w0 only (about 113).
    const int w = 12;
    const int h = 5;
    std::vector<uint32_t> pixels(w * h, 0xFF000000u);
    for (int y = 0; y < h; ++y)
        pixels[y * w] = 0xFFC80000u;
    kit::GaussianBlur(pixels.data(), w, h);
    const uint32_t kept =
        kit::kBlurWeights[0] + kit::kBlurWeights[1] + kit::kBlurWeights[2] + kit::kBlurWeights[3];
    const int expected = int((200u * kept + 32768u) >> 16);
    for (int y = 0; y < h; ++y) {
        // Top and bottom rows too: the vertical pass repeats the edge rows.
        EXPECT_EQ(RedOf(pixels[y * w]), expected) << y;
        EXPECT_EQ(RedOf(pixels[y * w + w - 1]), 0);
    }
}

// The pixels of a frame-sized backdrop that changes from pixel to pixel, for
// a blend to show against.
std::vector<uint32_t> VaryingBackdrop() {
    std::vector<uint32_t> backdrop(size_t(640) * 480);
    for (size_t i = 0; i < backdrop.size(); ++i)
        backdrop[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    return backdrop;
}

TEST_F(KitDraw, GraphFilterBlursTheImageInPlace) {
    const int screen = MakeScreen(640, 480, FALSE);
    ASSERT_GE(screen, 0);
    DrawPixel(100, 100, GetColor(255, 255, 255));
    ASSERT_EQ(GetDrawScreenGraph(0, 0, 640, 480, screen, TRUE), 0);
    ASSERT_EQ(GraphFilter(screen, DX_GRAPH_FILTER_GAUSS, 8, 50), 0);
    int w = 0;
    int h = 0;
    const std::vector<uint32_t> pixels = kit::ImagePixels(screen, &w, &h);
    ASSERT_EQ(w, 640);
    const int centre = RedOf(pixels[100 * w + 100]);
    EXPECT_NEAR(centre, 255.0 * 36970.0 * 36970.0 / 65536.0 / 65536.0, 1.0);
    EXPECT_GT(RedOf(pixels[100 * w + 102]), 0);
    EXPECT_EQ(RedOf(pixels[100 * w + 104]), 0);
    EXPECT_EQ(pixels[0], 0xFF000000u);
}

TEST(KitMaskRule, OpacityAtTheBordersTheGameUses) {
    struct Case {
        int v, border, range, opacity;
    };
    const Case cases[] = {
        // Range 128, border 0: everything opaque.
        {0, 0, 128, 255},
        {255, 0, 128, 255},
        // Range 128, border 99: (v*256)/129 - 295 + 256.
        {0, 99, 128, 0},
        {20, 99, 128, 0},
        {21, 99, 128, 2},
        {100, 99, 128, 159},
        {148, 99, 128, 254},
        {150, 99, 128, 255},
        // Range 64 at its two ends: 255 hides (all but a trace), 0 shows.
        {0, 255, 64, 0},
        {128, 255, 64, 0},
        {255, 255, 64, 1},
        {0, 0, 64, 255},
        {255, 0, 64, 255},
        {200, 200, 64, 56},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::MaskOpacity(c.v, c.border, c.range), c.opacity)
            << "v " << c.v << " border " << c.border << " range " << c.range;
    }
}

TEST_F(KitDraw, BlendGraphDrawsThroughTheMask) {
    // A white picture over the black frame shows the opacity as its level.
    const int image = Solid(4, 2, 0xFFFFFFFFu);
    const int mask = kit::MakeMaskFromValues({0, 21, 100, 255}, 4, 1);
    ASSERT_EQ(DrawBlendGraph(10, 20, image, FALSE, mask, 99, 128), 0);
    EXPECT_EQ(kit::FramePixel(10, 20), 0x000000u);
    EXPECT_EQ(kit::FramePixel(11, 20), 0x020202u);
    EXPECT_EQ(kit::FramePixel(12, 20), 0x9F9F9Fu);
    EXPECT_EQ(kit::FramePixel(13, 20), 0xFFFFFFu);
    // Below the mask's one row the picture is opaque.
    EXPECT_EQ(kit::FramePixel(10, 21), 0xFFFFFFu);
    EXPECT_EQ(kit::FramePixel(14, 20), 0u);
}

TEST_F(KitDraw, BlendGraphWithAlphaAndWithoutMask) {
    // Half-transparent red through an opaque mask value: the picture's own
    // alpha applies when transFlag is TRUE.
    const int image = Solid(2, 1, 0x80FF0000u);
    const int mask = kit::MakeMaskFromValues({255, 255}, 2, 1);
    DrawBlendGraph(0, 0, image, TRUE, mask, 0, 64);
    EXPECT_EQ(kit::FramePixel(0, 0), 0x800000u);
    DrawBlendGraph(0, 1, image, FALSE, mask, 0, 64);
    EXPECT_EQ(kit::FramePixel(0, 1), 0xFF0000u);
    // A mask that failed to load: the picture is drawn as by DrawGraph.
    const int opaque = Solid(3, 3, 0xFF00FF00u);
    EXPECT_EQ(DrawBlendGraph(50, 50, opaque, FALSE, -1, 99, 128), 0);
    EXPECT_EQ(Count(0x00FF00u), 9);
}

TEST_F(KitDraw, DrawGraphWithAndWithoutAlpha) {
    const int image = kit::MakeImageFromPixels({0x00FF0000u, 0x80FF0000u, 0xFF0000FFu}, 3, 1);
    DrawGraph(0, 0, image, TRUE);
    EXPECT_EQ(kit::FramePixel(0, 0), 0u);
    EXPECT_EQ(kit::FramePixel(1, 0), 0x800000u);
    EXPECT_EQ(kit::FramePixel(2, 0), 0x0000FFu);
    // Without transparency the alpha is ignored: an opaque copy.
    DrawGraph(0, 1, image, FALSE);
    EXPECT_EQ(kit::FramePixel(0, 1), 0xFF0000u);
    EXPECT_EQ(kit::FramePixel(1, 1), 0xFF0000u);
}

// An 8 x 4 picture, red on the left half and blue on the right.
int RedBlue(int w = 8, int h = 4) {
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            pixels[y * w + x] = x < w / 2 ? 0xFFFF0000u : 0xFF0000FFu;
    }
    return kit::MakeImageFromPixels(pixels, w, h);
}

TEST_F(KitDraw, RotaGraphScalesAboutTheCentre) {
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    const int image = RedBlue(16, 8);
    DrawRotaGraph(200, 200, 2.0, 0.0, image, TRUE);
    // 32 x 16 centred on (200, 200): x 184..215, y 192..207.
    EXPECT_EQ(kit::FramePixel(186, 200), 0xFF0000u);
    EXPECT_EQ(kit::FramePixel(213, 195), 0x0000FFu);
    EXPECT_EQ(kit::FramePixel(182, 200), 0u);
    EXPECT_EQ(kit::FramePixel(217, 200), 0u);
    EXPECT_EQ(kit::FramePixel(200, 189), 0u);
    EXPECT_EQ(kit::FramePixel(200, 210), 0u);
    // At scale 1 and no turn the picture lands as DrawGraph puts it.
    ClearDrawScreen();
    DrawRotaGraph(100, 100, 1.0, 0.0, image, TRUE);
    EXPECT_EQ(kit::FramePixel(92, 96), 0xFF0000u);
    EXPECT_EQ(kit::FramePixel(107, 103), 0x0000FFu);
    EXPECT_EQ(Count(0xFF0000u) + Count(0x0000FFu), 16 * 8);
}

TEST_F(KitDraw, RotaGraphTurnsClockwiseAndMirrors) {
    const int image = RedBlue();
    const double quarter = std::numbers::pi / 2;
    // A quarter turn clockwise on screen: the left half goes to the top.
    DrawRotaGraph(100, 100, 1.0, quarter, image, TRUE);
    EXPECT_EQ(kit::FramePixel(99, 97), 0xFF0000u);
    EXPECT_EQ(kit::FramePixel(100, 102), 0x0000FFu);
    EXPECT_EQ(Count(0xFF0000u), 16);
    EXPECT_EQ(Count(0x0000FFu), 16);
    EXPECT_EQ(kit::FramePixel(97, 100), 0u);  // the turned picture is 4 wide
    // Mirrored first, the red half ends at the bottom.
    DrawRotaGraph(300, 100, 1.0, quarter, image, TRUE, TRUE);
    EXPECT_EQ(kit::FramePixel(299, 102), 0xFF0000u);
    EXPECT_EQ(kit::FramePixel(300, 97), 0x0000FFu);
    // Bilinear: the middle of each half keeps its colour exactly.
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    ClearDrawScreen();
    const int big = RedBlue(40, 20);
    DrawRotaGraph(320, 240, 1.0, quarter, big, TRUE);
    EXPECT_EQ(kit::FramePixel(320, 230), 0xFF0000u);
    EXPECT_EQ(kit::FramePixel(320, 250), 0x0000FFu);
    EXPECT_EQ(kit::FramePixel(320 - 12, 240), 0u);
}

TEST_F(KitDraw, TurnedPicturesMixNeighbouringTexels) {
    // A full turn takes the turned drawing path but lands like no turn: a
    // black and a red column, four times enlarged, over a white frame.
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    const int white = Solid(640, 480, 0xFFFFFFFFu);
    DrawGraph(0, 0, white, FALSE);
    const int image = kit::MakeImageFromPixels(
        {0xFF000000u, 0xFFC80000u, 0xFF000000u, 0xFFC80000u, 0xFF000000u, 0xFFC80000u}, 2, 3);
    DrawRotaGraph(100, 100, 4.0, 2 * std::numbers::pi, image, TRUE);
    // Row 100 samples the middle texel row; the texel centres fall between
    // columns 97 and 98, and 101 and 102.
    auto red = [](int x) { return RedOf(kit::FramePixel(x, 100)); };
    EXPECT_NEAR(red(98), 200 * 32 / 256, 1);    // an eighth of the way to red
    EXPECT_NEAR(red(100), 200 * 160 / 256, 1);  // five eighths
    EXPECT_NEAR(red(101), 200 * 224 / 256, 1);
    // Beyond the outer texel centres the picture fades, over one texel, into
    // what lies under it: black at 5/8 and 3/8 opacity, then nothing.
    EXPECT_NEAR(RedOf(kit::FramePixel(96, 100)), 255 - 159, 1);
    EXPECT_NEAR(RedOf(kit::FramePixel(95, 100)), 255 - 95, 1);
    EXPECT_EQ(kit::FramePixel(95, 100) & 0xFF, (kit::FramePixel(95, 100) >> 16) & 0xFF);
    EXPECT_EQ(kit::FramePixel(93, 100), 0xFFFFFFu);
    EXPECT_EQ(kit::FramePixel(106, 100), 0xFFFFFFu);
}

// The frame a plain bilinear resampler would draw: each pixel centre mapped
// back into the picture, the four nearest premultiplied texels (transparent
// beyond the edges) mixed with exact weights, and the result blended over
// what lies beneath, all in doubles and rounded once.
std::vector<uint32_t> ReferenceRotaGraph(const std::vector<uint32_t>& under,
                                         const std::vector<uint32_t>& argb, int w, int h, int x,
                                         int y, double scale, double angle, bool mirror) {
    const int fw = kit::FrameWidth();
    const int fh = kit::FrameHeight();
    auto premultiplied = [&](int tx, int ty, int shift) {
        if (tx < 0 || ty < 0 || tx >= w || ty >= h)
            return 0.0;
        const uint32_t p = argb[size_t(ty) * w + tx];
        const double alpha = (p >> 24) / 255.0;
        return shift == 24 ? 255.0 * alpha : ((p >> shift) & 0xFF) * alpha;
    };
    const double cx = x + (w % 2) * 0.5;
    const double cy = y + (h % 2) * 0.5;
    std::vector<uint32_t> out(under);
    for (int py = 0; py < fh; ++py) {
        for (int px = 0; px < fw; ++px) {
            const double dx = px + 0.5 - cx;
            const double dy = py + 0.5 - cy;
            // Undo the clockwise turn, then the scale, then the mirror.
            double u = (std::cos(angle) * dx + std::sin(angle) * dy) / scale;
            const double v = (-std::sin(angle) * dx + std::cos(angle) * dy) / scale;
            if (mirror)
                u = -u;
            const double su = u + w * 0.5 - 0.5;
            const double sv = v + h * 0.5 - 0.5;
            const int tx = int(std::floor(su));
            const int ty = int(std::floor(sv));
            const double fx = su - tx;
            const double fy = sv - ty;
            auto sample = [&](int shift) {
                return premultiplied(tx, ty, shift) * (1 - fx) * (1 - fy) +
                       premultiplied(tx + 1, ty, shift) * fx * (1 - fy) +
                       premultiplied(tx, ty + 1, shift) * (1 - fx) * fy +
                       premultiplied(tx + 1, ty + 1, shift) * fx * fy;
            };
            const double keep = 1.0 - sample(24) / 255.0;
            const uint32_t below = under[size_t(py) * fw + px];
            uint32_t pixel = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const double c = sample(shift) + ((below >> shift) & 0xFF) * keep;
                pixel |= uint32_t(std::lround(c)) << shift;
            }
            out[size_t(py) * fw + px] = pixel;
        }
    }
    return out;
}

TEST_F(KitDraw, ScaledAndTurnedPicturesMatchAPlainBilinearReference) {
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    // An odd-sized picture with soft and hard edges, see-through holes and
    // colours that change across it.
    const int w = 13;
    const int h = 9;
    std::vector<uint32_t> argb(size_t(w) * h);
    for (int ty = 0; ty < h; ++ty) {
        for (int tx = 0; tx < w; ++tx) {
            const double d = std::hypot(tx - 6.0, (ty - 4.0) * 1.5) / 7.0;
            uint32_t alpha = d < 1.0 ? uint32_t(255 * (1.0 - d * d)) : 0;
            if ((tx + ty) % 5 == 0)
                alpha = 255;
            if (tx == 3 && ty == 3)
                alpha = 0;
            const uint32_t r = tx * 255 / (w - 1);
            const uint32_t g = 40 + ty * 215 / (h - 1);
            const uint32_t b = 255 - tx * ty * 2;
            argb[size_t(ty) * w + tx] = (alpha << 24) | (r << 16) | (g << 8) | b;
        }
    }
    const int picture = kit::MakeImageFromPixels(argb, w, h);
    const std::vector<uint32_t> backdrop = VaryingBackdrop();
    const int under = kit::MakeImageFromPixels(backdrop, 640, 480);

    struct Case {
        double scale;
        double angle;
        bool mirror;
    };
    const Case cases[] = {{0.37, 0.0, false},  {3.35, 0.0, false},   {0.6, 0.0, false},
                          {1.0, 0.7, false},   {2.5, -1.2, false},   {3.35, 2.9, false},
                          {1.7, 0.0, true},    {0.8, 1.5708, false}, {4.2, 0.31, true},
                          {4.45, -1.1, false}, {1.0, 2e-4, false},   {6.5, 0.0, true}};
    // The blend: 0 the widest the processor has (AVX2 where present), 1 SSE2,
    // 2 plain C++. Unturned pictures at half size or more take the rows mixed
    // once per texel row; smaller and turned ones sample each pixel.
    auto draw = [&](const Case& c, int blend) {
        kit::UseWideBlend(blend == 0);
        kit::UsePortableBlend(blend == 2);
        DrawGraph(0, 0, under, FALSE);
        DrawRotaGraph(201, 150, c.scale, c.angle, picture, TRUE, c.mirror);
        kit::UsePortableBlend(false);
        kit::UseWideBlend(true);
        const uint32_t* frame = kit::FramePixels();
        return std::vector<uint32_t>(frame, frame + 640 * 480);
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> drawn = draw(c, 0);
        // The SSE2 and the plain C++ blends give the very same pixels.
        EXPECT_TRUE(draw(c, 1) == drawn) << "scale " << c.scale << " angle " << c.angle;
        EXPECT_TRUE(draw(c, 2) == drawn) << "scale " << c.scale << " angle " << c.angle;
        const std::vector<uint32_t> expected =
            ReferenceRotaGraph(backdrop, argb, w, h, 201, 150, c.scale, c.angle, c.mirror);
        int covered = 0;
        int worst = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            covered += drawn[i] != (backdrop[i] & 0xFFFFFF);
            for (int shift = 0; shift < 24; shift += 8) {
                const int got = int((drawn[i] >> shift) & 0xFF);
                const int want = int((expected[i] >> shift) & 0xFF);
                worst = std::max(worst, std::abs(got - want));
            }
        }
        EXPECT_LE(worst, 1) << "scale " << c.scale << " angle " << c.angle;
        // The picture did land: most of its area changed the frame.
        EXPECT_GT(covered, int(w * h * c.scale * c.scale / 2)) << "scale " << c.scale;
    }
}

// Two shapes, off-centre and not convex, whose outermost texels set every
// side of the octagon that turned and scaled drawing cuts rows to: a
// crescent with a faint dot apart from it (`line` false), or a thin slanting
// line with faint texels along it.
constexpr int kShapeWidth = 23;
constexpr int kShapeHeight = 17;

int ShapePicture(bool line) {
    std::vector<uint32_t> argb(size_t(kShapeWidth) * kShapeHeight, 0);
    for (int ty = 0; ty < kShapeHeight; ++ty) {
        for (int tx = 0; tx < kShapeWidth; ++tx) {
            const uint32_t colour = uint32_t(tx * 11) << 16 | uint32_t(ty * 15) << 8 | 0x40u;
            const double outer = std::hypot(tx - 14.0, ty - 9.0);
            const double inner = std::hypot(tx - 17.5, ty - 7.0);
            uint32_t alpha = outer < 7.5 && inner > 5.0 ? uint32_t(255 - outer * 30) : 0;
            if (tx == 2 && ty == 1)
                alpha = 1;
            if (line)
                alpha = std::abs(tx + ty * 4 / 3 - 20) <= 1 ? (tx % 3 == 0 ? 3 : 200) : 0;
            argb[size_t(ty) * kShapeWidth + tx] = alpha << 24 | colour;
        }
    }
    return kit::MakeImageFromPixels(argb, kShapeWidth, kShapeHeight);
}

// Rows stop at the octagon around a picture's shape rather than its box. A
// row narrowed a pixel too far would leave out a pixel that sees the
// shape's outermost texels, so each case is drawn by every blend with the
// octagon and compared, pixel for pixel, with the plain blend walking the
// whole box.
TEST_F(KitDraw, RowsCutToTheShapeDrawWhatTheWholeBoxDraws) {
    const std::vector<uint32_t> backdrop = VaryingBackdrop();
    const int under = kit::MakeImageFromPixels(backdrop, 640, 480);

    struct Case {
        double scale;
        double angle;
        bool mirror;
        bool bilinear;
        int x;
        int y;
    };
    const double eighth = std::numbers::pi / 4;
    const Case cases[] = {
        {3.35, 0.0, false, true, 320, 240},       // rows mixed once per texel row
        {2.2, 0.0, false, true, 630, 100},        // the same, cut by the frame's edge
        {0.45, 0.0, true, true, 100, 80},         // unturned, sampled pixel by pixel
        {2.0, eighth, false, true, 320, 240},     // rows along a diagonal
        {1.0, 3 * eighth, true, true, 200, 300},  // along the other one
        {0.3, 1.0, false, true, 50, 50},
        {5.7, -0.4, false, true, 610, 20},  // cut by the frame's corner
        {1.7, 2.0, true, true, 400, 470},
        {7.3, 4.1, false, true, 320, 240},
        {2.5, 0.6, false, false, 300, 200},  // nearest sampling
        {2.0, 0.0, false, false, 300, 200},  // rows ending on a texel's edge
        {1.3, -2.2, true, false, 5, 240},
        {0.9, 0.02, false, false, 500, 100},
    };
    // 0 the widest blend (AVX-512 where present), 1 AVX2, 2 SSE2, 3 plain
    // C++; the last walking the whole box is the reference.
    auto draw = [&](int picture, const Case& c, int blend, bool shape) {
        kit::UseShapeSpans(shape);
        kit::UseWideBlend(blend <= 1);
        kit::UseWidestBlend(blend == 0);
        kit::UsePortableBlend(blend == 3);
        SetDrawMode(c.bilinear ? DX_DRAWMODE_BILINEAR : DX_DRAWMODE_NEAREST);
        DrawGraph(0, 0, under, FALSE);
        DrawRotaGraph(c.x, c.y, c.scale, c.angle, picture, TRUE, c.mirror);
        kit::UseShapeSpans(true);
        kit::UseWideBlend(true);
        kit::UseWidestBlend(true);
        kit::UsePortableBlend(false);
        const uint32_t* frame = kit::FramePixels();
        return std::vector<uint32_t>(frame, frame + 640 * 480);
    };
    uint64_t walkedInBoxes = 0;
    uint64_t walkedInShapes = 0;
    for (bool line : {false, true}) {
        const int picture = ShapePicture(line);
        for (const Case& c : cases) {
            uint64_t before = kit::MappedPixels();
            const std::vector<uint32_t> reference = draw(picture, c, 3, false);
            walkedInBoxes += kit::MappedPixels() - before;
            for (int blend = 0; blend <= 3; ++blend) {
                before = kit::MappedPixels();
                const std::vector<uint32_t> drawn = draw(picture, c, blend, true);
                if (blend == 3)
                    walkedInShapes += kit::MappedPixels() - before;
                EXPECT_TRUE(drawn == reference)
                    << (line ? "line" : "crescent") << " scale " << c.scale << " angle " << c.angle
                    << " blend " << blend;
            }
        }
    }
    // The rows were cut: the drawings above walked fewer pixels.
    EXPECT_LT(walkedInShapes, walkedInBoxes * 9 / 10);
}

// Unturned pictures at half size or more mix their two texel rows once per
// texel, over the columns the row's pixels read, which for a row cut by the
// frame include the one beyond its last pixel. At twice the size every
// position is exact, so a picture cut by the frame's edge is the whole one
// moved by whole pixels.
TEST_F(KitDraw, ScaledRowsCutByTheFrameAreTheWholeRowsMoved) {
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    const int picture = ShapePicture(false);
    auto draw = [&](int x, bool mirror) {
        ClearDrawScreen();
        DrawRotaGraph(x, 240, 2.0, 0.0, picture, TRUE, mirror);
        const uint32_t* frame = kit::FramePixels();
        return std::vector<uint32_t>(frame, frame + 640 * 480);
    };
    for (bool mirror : {false, true}) {
        const std::vector<uint32_t> whole = draw(320, mirror);
        for (int x : {4, 12, 628, 636}) {
            const std::vector<uint32_t> cut = draw(x, mirror);
            int differing = 0;
            for (int py = 200; py < 280; ++py) {
                for (int px = std::max(0, x - 320); px < std::min(640, x + 320); ++px)
                    differing += cut[py * 640 + px] != whole[py * 640 + px - x + 320];
            }
            EXPECT_EQ(differing, 0) << "at " << x << (mirror ? ", mirrored" : "");
        }
    }
}

TEST_F(KitDraw, ExtendGraphStretchesToAnExclusiveCorner) {
    const int image =
        kit::MakeImageFromPixels({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}, 2, 2);
    DrawExtendGraph(10, 10, 14, 14, image, TRUE);
    EXPECT_EQ(kit::FramePixel(10, 10), 0xFF0000u);
    EXPECT_EQ(kit::FramePixel(11, 11), 0xFF0000u);
    EXPECT_EQ(kit::FramePixel(13, 10), 0x00FF00u);
    EXPECT_EQ(kit::FramePixel(10, 13), 0x0000FFu);
    EXPECT_EQ(kit::FramePixel(13, 13), 0xFFFFFFu);
    EXPECT_EQ(kit::FramePixel(14, 13), 0u);
    EXPECT_EQ(kit::FramePixel(13, 14), 0u);
    // Bilinear keeps the stretched picture's edges whole.
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    const int green = Solid(4, 4, 0xFF00FF00u);
    DrawExtendGraph(100, 100, 120, 110, green, TRUE);
    EXPECT_EQ(kit::FramePixel(100, 100), 0x00FF00u);
    EXPECT_EQ(kit::FramePixel(119, 109), 0x00FF00u);
    EXPECT_EQ(kit::FramePixel(120, 109), 0u);
}

TEST_F(KitDraw, DrawingIsClippedAtEveryEdge) {
    const int image = Solid(16, 16, 0xFFFFFFFFu);
    // Each corner shows the 8 x 8 quarter that overlaps the frame.
    DrawGraph(-8, -8, image, TRUE);
    DrawGraph(632, -8, image, TRUE);
    DrawGraph(-8, 472, image, FALSE);
    DrawGraph(632, 472, image, FALSE);
    EXPECT_EQ(Count(0xFFFFFFu), 4 * 64);
    EXPECT_EQ(kit::FramePixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(kit::FramePixel(639, 479), 0xFFFFFFu);
    EXPECT_EQ(kit::FramePixel(8, 8), 0u);

    // Far off, nothing is drawn and nothing breaks.
    ClearDrawScreen();
    const int mask = kit::MakeMaskFromValues(std::vector<uint8_t>(256, 255), 16, 16);
    for (int far : {INT_MIN, INT_MIN + 10, -100000, 100000, INT_MAX - 10, INT_MAX}) {
        DrawGraph(far, 10, image, TRUE);
        DrawGraph(10, far, image, FALSE);
        DrawRotaGraph(far, 10, 3.4, 1.0, image, TRUE);
        DrawRotaGraph(10, far, 0.08, 1.0, image, TRUE);
        DrawExtendGraph(far, 10, far < 0 ? far + 20 : far - 20, 30, image, TRUE);
        DrawBlendGraph(far, far, image, TRUE, mask, 10, 64);
        DrawPixel(far, 10, 0xFFFFFF);
        DrawLine(far, far, far, 10, 0xFFFFFF);
    }
    EXPECT_EQ(Count(0u), 640 * 480);
    // Huge and degenerate scales draw nothing or fill what they cover.
    DrawRotaGraph(320, 240, 0.0, 0.0, image, TRUE);
    DrawRotaGraph(320, 240, std::nan(""), 0.0, image, TRUE);
    DrawRotaGraph(320, 240, 1e-9, 0.0, image, TRUE);
    EXPECT_EQ(Count(0u), 640 * 480);
    DrawRotaGraph(320, 240, 1e4, 0.3, image, TRUE);
    EXPECT_EQ(Count(0xFFFFFFu), 640 * 480);
}

TEST_F(KitDraw, LinesAndPixels) {
    DrawLine(10, 10, 20, 10, 0x00FF00);
    for (int x = 10; x <= 20; ++x)
        EXPECT_EQ(kit::FramePixel(x, 10), 0x00FF00u) << x;
    DrawLine(0, 0, 5, 5, 0xFF0000);
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(kit::FramePixel(i, i), 0xFF0000u);
    // A line reaching far beyond the frame is clipped, not walked.
    ClearDrawScreen();
    DrawLine(-2000000000, 100, 2000000000, 100, 0x0000FF);
    EXPECT_EQ(Count(0x0000FFu), 640);
    DrawPixel(639, 479, GetColor(1, 2, 3));
    DrawPixel(640, 479, GetColor(1, 2, 3));
    DrawPixel(-1, 0, GetColor(1, 2, 3));
    EXPECT_EQ(Count(0x010203u), 1);
    EXPECT_EQ(GetColor(300, -5, 0x12), 0xFF0012u);
}

TEST_F(KitDraw, InvalidHandlesDrawNothing) {
    EXPECT_EQ(LoadGraph("data\\no such picture.png"), -1);
    int w = 7;
    int h = 7;
    EXPECT_EQ(GetGraphSize(-1, &w, &h), -1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    const int image = Solid(4, 4, 0xFFFFFFFFu);
    ASSERT_EQ(DeleteGraph(image), 0);
    for (int handle : {-1, 0, image, 123456}) {
        EXPECT_EQ(DrawGraph(0, 0, handle, TRUE), -1);
        EXPECT_EQ(DrawRotaGraph(50, 50, 1.5, 0.5, handle, TRUE), -1);
        EXPECT_EQ(DrawExtendGraph(0, 0, 100, 100, handle, TRUE), -1);
        EXPECT_EQ(DrawBlendGraph(0, 0, handle, TRUE, -1, 0, 128), -1);
        EXPECT_EQ(GraphFilter(handle, DX_GRAPH_FILTER_GAUSS, 8, 50), -1);
    }
    EXPECT_EQ(Count(0u), 640 * 480);
    EXPECT_EQ(DeleteGraph(image), -1);
}

TEST_F(KitDraw, ScreenCaptureCopiesTheBackBufferAndFlipKeepsIt) {
    DrawPixel(3, 4, 0x123456);
    ScreenFlip();
    EXPECT_EQ(kit::FramePixel(3, 4), 0x123456u);  // the flip does not clear
    const int screen = MakeScreen(8, 8, FALSE);
    ASSERT_EQ(GetDrawScreenGraph(2, 2, 10, 10, screen, TRUE), 0);
    int w = 0;
    int h = 0;
    const std::vector<uint32_t> pixels = kit::ImagePixels(screen, &w, &h);
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_EQ(pixels[2 * 8 + 1], 0xFF123456u);
    EXPECT_EQ(pixels[0], 0xFF000000u);
    ClearDrawScreen();
    EXPECT_EQ(kit::FramePixel(3, 4), 0u);
    DrawGraph(0, 0, screen, FALSE);
    EXPECT_EQ(kit::FramePixel(1, 2), 0x123456u);
}

TEST_F(KitDraw, SavedFrameLoadsBackAsTheSamePicture) {
    DrawLine(0, 0, 639, 479, 0xFFAA00);
    DrawPixel(5, 400, 0x0000FF);
    ASSERT_TRUE(kit::SaveFramePng("kit_frame_test.png"));
    const int loaded = LoadGraph("kit_frame_test.png");
    ASSERT_GE(loaded, 0);
    int w = 0;
    int h = 0;
    const std::vector<uint32_t> pixels = kit::ImagePixels(loaded, &w, &h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    const uint32_t* frame = kit::FramePixels();
    for (int i = 0; i < w * h; ++i)
        ASSERT_EQ(pixels[i], frame[i] | 0xFF000000u) << i;
    std::remove("kit_frame_test.png");
}

TEST_F(KitDraw, BlendGraphLoadsTheGreyOfABitmap) {
    // A 3 x 1 bitmap, 24 bits, bottom-up rows padded to 4 bytes: grey 10,
    // grey 200, and pure red (whose grey is its weighted luminance).
    const uint8_t bmp[] = {'B', 'M', 66, 0,   0, 0,  0, 0, 0, 0,    54,   0,  0,  0,  // file header
                           40,  0,   0,  0,   3, 0,  0, 0, 1, 0,    0,    0,  1,  0,    24,
                           0,   0,   0,  0,   0, 12, 0, 0, 0, 0x13, 0x0B, 0,  0,  0x13, 0x0B,
                           0,   0,   0,  0,   0, 0,  0, 0, 0, 0,    10,   10, 10, 200,  200,
                           200, 0,   0,  255, 0, 0,  0};
    FILE* file = std::fopen("kit_mask_test.bmp", "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bmp, 1, sizeof bmp, file);
    std::fclose(file);
    const int mask = LoadBlendGraph("kit_mask_test.bmp");
    std::remove("kit_mask_test.bmp");
    ASSERT_GE(mask, 0);
    int w = 0;
    int h = 0;
    GetGraphSize(mask, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
    // With range 255 at border 128 the opacity is the mask value itself, so
    // white drawn through the mask shows the grey levels the mask holds.
    ASSERT_EQ(kit::MaskOpacity(77, 128, 255), 77);
    const int white = Solid(3, 1, 0xFFFFFFFFu);
    DrawBlendGraph(0, 0, white, FALSE, mask, 128, 255);
    EXPECT_EQ(kit::FramePixel(0, 0), 0x0A0A0Au);
    EXPECT_EQ(kit::FramePixel(1, 0), 0xC8C8C8u);
    EXPECT_EQ(kit::FramePixel(2, 0), 0x4C4C4Cu);  // red's grey: 255 * 77 / 256
}

}  // namespace
