#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <vector>

#include "sky/EdgeTwinkles.h"
#include "sky/SkyTwinkles.h"
#include "sky/TwinkleDot.h"
#include "tests/TestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979;

TEST(Twinkles, EdgeDotLandsBetweenCircleAndEdge) {
    test::HeadlessSession session;
    EdgeTwinkles edge;
    struct Case {
        double a;
        int k;
        int x;
        int y;
    };
    // Right of the circle at a = 0, left of it near π, where the offset
    // turns towards the left edge.
    const Case cases[] = {
        {0.0, 0, 560, 240},        {0.0, 80, 640, 240},       {0.0, 37, 597, 240},
        {kPi - 0.001, 0, 80, 239}, {kPi - 0.001, 80, 0, 239}, {kPi + 0.001, 12, 68, 240},
        {kPi / 2, 5, 325, 0},  // at the top, cos a is a hair above 0, so the offset goes right
    };
    for (const Case& c : cases) {
        int x = 0;
        int y = 0;
        edge.PlaceAt(c.a, c.k, &x, &y);
        EXPECT_EQ(x, c.x) << "a " << c.a << " k " << c.k;
        EXPECT_EQ(y, c.y) << "a " << c.a << " k " << c.k;
    }
    EXPECT_EQ(edge.MaxOffset(0.0), 80);
    EXPECT_EQ(edge.MaxOffset(kPi - 0.001), 80);
    EXPECT_EQ(edge.MaxOffset(kPi / 2), 319);
}

TEST(Twinkles, SkyDotLandsAtAngleAndDistance) {
    test::HeadlessSession session;
    int x = 0;
    int y = 0;
    SkyTwinkles::PlaceAt(0.0, 240, &x, &y);
    EXPECT_EQ(x, 560);
    EXPECT_EQ(y, 240);
    SkyTwinkles::PlaceAt(kPi / 2, 100, &x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 140);
    SkyTwinkles::PlaceAt(kPi, 0, &x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
}

// The pixels drawn in the trace since it was last cleared.
std::vector<kit::TraceEntry> Pixels() {
    std::vector<kit::TraceEntry> pixels = test::TraceOf("DrawPixel");
    kit::ClearTrace();
    return pixels;
}

TEST(Twinkles, DotsSpawnEveryTenthUpdateAndLiveFor121Draws) {
    test::HeadlessSession session;
    EdgeTwinkles edge;
    SkyTwinkles sky;
    std::vector<int> drawsPerUpdate;
    for (int update = 1; update <= 400; ++update) {
        kit::ClearTrace();
        edge.Update();
        drawsPerUpdate.push_back(static_cast<int>(Pixels().size()));
        if (update <= 10) {
            EXPECT_TRUE(edge.dots.empty());
        }
        // A new dot is drawn in the update that spawns it.
        if (update == 11) {
            EXPECT_EQ(drawsPerUpdate.back(), 1);
        }
    }
    // Dots come at 11, 21, 31, ...; the first one is drawn in updates 11 to
    // 131 and is gone from then on, so 13 are lit at 131 and 12 at 132.
    EXPECT_EQ(drawsPerUpdate[130], 13);
    EXPECT_EQ(drawsPerUpdate[131], 12);
    for (int update = 200; update <= 400; ++update) {
        EXPECT_GE(drawsPerUpdate[update - 1], 12);
        EXPECT_LE(drawsPerUpdate[update - 1], 13);
    }
    EXPECT_LE(edge.dots.size(), 14u);

    for (int update = 1; update <= 400; ++update)
        sky.Update();
    EXPECT_LE(sky.dots.size(), 14u);
    EXPECT_GE(sky.dots.size(), 12u);
}

TEST(Twinkles, DotFadesInItsKindsColour) {
    test::HeadlessSession session;
    for (TwinkleColor kind : {TwinkleColor::kWhite, TwinkleColor::kYellow}) {
        TwinkleDot dot(7, 9, kind);
        std::vector<int> levels;
        int draws = 0;
        kit::ClearTrace();
        while (dot.alive) {
            dot.Draw();
            ++draws;
        }
        EXPECT_EQ(draws, 121);
        std::vector<kit::TraceEntry> pixels = Pixels();
        ASSERT_EQ(pixels.size(), 121u);
        for (int i = 0; i < 121; ++i) {
            const int level = 255 - 2 * i;
            const unsigned blue = kind == TwinkleColor::kWhite ? level : 0;
            EXPECT_EQ(pixels[i].args[0], 7);
            EXPECT_EQ(pixels[i].args[1], 9);
            EXPECT_EQ(pixels[i].args[2], GetColor(level, level, blue)) << "draw " << i;
        }
        EXPECT_EQ(dot.brightness, 13);  // the last draw was at 15
    }
}

TEST(Twinkles, EdgeDotsStayOutsideTheSkyAndSkyDotsInside) {
    test::HeadlessSession session(777);
    EdgeTwinkles edge;
    SkyTwinkles sky;
    std::vector<std::pair<int, int>> edgeDots;
    std::vector<std::pair<int, int>> skyDots;
    for (int update = 0; update < 3000; ++update) {
        edge.Update();
        sky.Update();
        // Every dot is new when its timer count is one.
        for (const TwinkleDot& dot : edge.dots) {
            if (dot.lifeTimer.count == 1)
                edgeDots.emplace_back(dot.x, dot.y);
        }
        for (const TwinkleDot& dot : sky.dots) {
            if (dot.lifeTimer.count == 1)
                skyDots.emplace_back(dot.x, dot.y);
        }
    }
    ASSERT_GT(edgeDots.size(), 250u);
    ASSERT_GT(skyDots.size(), 250u);
    bool left = false;
    bool right = false;
    for (auto [x, y] : edgeDots) {
        EXPECT_GE(x, 0);
        EXPECT_LE(x, 640);
        EXPECT_GE(y, 0);
        EXPECT_LE(y, 480);
        // On or outside the circle, give or take the truncation.
        const double dx = x - 320;
        const double dy = y - 240;
        EXPECT_GE(std::sqrt(dx * dx + dy * dy), 238.0) << x << "," << y;
        left = left || x < 320;
        right = right || x > 320;
    }
    EXPECT_TRUE(left && right);
    for (auto [x, y] : skyDots) {
        const double dx = x - 320;
        const double dy = y - 240;
        EXPECT_LE(std::sqrt(dx * dx + dy * dy), 241.0) << x << "," << y;
    }
}

}  // namespace
