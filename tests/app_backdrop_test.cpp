#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Backdrop.h"
#include "tests/TestSupport.h"

namespace {

struct Pixel {
    int x, y;
    unsigned color;
    bool operator==(const Pixel&) const = default;
};

std::vector<Pixel> DrawnPixels() {
    std::vector<Pixel> pixels;
    for (const auto& entry : test::TraceOf("DrawPixel")) {
        pixels.push_back({int(entry.args[0]), int(entry.args[1]), unsigned(entry.args[2])});
    }
    return pixels;
}

TEST(Backdrop, FirstCometComesAtTheTwentyFirstUpdate) {
    test::HeadlessSession session;
    Backdrop backdrop;
    EXPECT_EQ(backdrop.centerX, 160);
    EXPECT_EQ(backdrop.centerY, 360);
    for (int update = 1; update <= 20; ++update)
        backdrop.Update();
    EXPECT_TRUE(DrawnPixels().empty());
    EXPECT_TRUE(backdrop.comets.empty());

    ClearDrawScreen();
    kit::ClearTrace();
    backdrop.Update();
    ASSERT_EQ(backdrop.comets.size(), 1u);
    ASSERT_EQ(backdrop.trails.size(), 1u);
    const Comet& comet = backdrop.comets.front();
    EXPECT_GE(comet.radius, 0);
    EXPECT_LE(comet.radius, 600);
    // The comet has turned once since it was placed.
    const double placed = comet.angle + 0.005;
    EXPECT_GE(placed, 0.0);
    EXPECT_LE(placed, 62.83184);
    const int x = static_cast<int>(160 + std::cos(placed) * comet.radius);
    const int y = static_cast<int>(360 - std::sin(placed) * comet.radius);
    EXPECT_EQ(comet.x, x);
    EXPECT_EQ(comet.y, y);
    // The comet, then its first dot over it.
    EXPECT_EQ(DrawnPixels(), (std::vector<Pixel>{{x, y, 0xFFFFFF}, {x, y, 0xFFFFFF}}));
    if (x >= 0 && x < 640 && y >= 0 && y < 480) {
        EXPECT_EQ(kit::FramePixel(x, y), 0xFFFFFFu);
    }
}

TEST(Backdrop, CometsLiveSixHundredAndOneUpdatesAndDotsFadeOut) {
    test::HeadlessSession session;
    Comet still(0, 1.0);
    int drawn = 0;
    while (still.alive && drawn < 1000) {
        still.Update(50, 70);
        ++drawn;
    }
    EXPECT_EQ(drawn, 601);
    // Radius 0 stays on the centre whatever the angle.
    for (const Pixel& p : DrawnPixels())
        EXPECT_EQ(p, (Pixel{50, 70, 0xFFFFFF}));
    EXPECT_NEAR(still.angle, 1.0 - 601 * 0.005, 1e-9);

    kit::ClearTrace();
    TrailDot dot(-3, 700);
    int shown = 0;
    while (dot.alive && shown < 1000) {
        dot.Update();
        ++shown;
    }
    EXPECT_EQ(shown, 255);
    const auto pixels = DrawnPixels();
    ASSERT_EQ(pixels.size(), 255u);
    EXPECT_EQ(pixels.front(), (Pixel{-3, 700, 0xFFFFFF}));
    EXPECT_EQ(pixels[1].color, 0xFEFEFEu);
    EXPECT_EQ(pixels.back(), (Pixel{-3, 700, 0x010101}));
}

// Counts the updates from construction on, and the ones in which a comet
// was born.
struct CountedBackdrop {
    Backdrop backdrop;
    int updates = 0;
    std::vector<int> births;

    void Update() {
        const size_t before = backdrop.comets.size();
        backdrop.Update();
        ++updates;
        // A birth may coincide with a death; the newest comet tells.
        if (!backdrop.comets.empty() &&
            (backdrop.comets.size() > before || backdrop.comets.back().lifeTimer.count == 1)) {
            births.push_back(updates);
        }
    }
    // Updates until `done` holds, at most `limit` times; how many it made.
    template <typename Done>
    int Until(Done done, int limit = 5000) {
        int made = 0;
        while (!done() && made < limit) {
            Update();
            ++made;
        }
        return made;
    }
};

TEST(Backdrop, PhasesAlternateAndTheCentreMoves) {
    for (int64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        test::HeadlessSession session(seed);
        kit::EnableTrace(false);
        CountedBackdrop counted;
        Backdrop& backdrop = counted.backdrop;

        // The first emitting phase lasts 1000 updates.
        EXPECT_EQ(counted.Until([&] { return backdrop.fading; }), 1001);
        // The fade begins with every comet gone at once, the young ones too.
        EXPECT_TRUE(backdrop.comets.empty());
        EXPECT_GT(backdrop.trails.size(), 7000u);
        EXPECT_EQ(counted.births.size(), 49u);

        for (int cycle = 0; cycle < 3; ++cycle) {
            // The youngest dots were drawn once before the fade began.
            EXPECT_EQ(counted.Until([&] { return !backdrop.fading; }), 254);
            EXPECT_TRUE(backdrop.trails.empty());
            EXPECT_GE(backdrop.centerX, -20);
            EXPECT_LE(backdrop.centerX, 660);
            EXPECT_GE(backdrop.centerY, -20);
            EXPECT_LE(backdrop.centerY, 500);
            // Later emitting phases last 999 updates; the next one starts the
            // fade.
            EXPECT_EQ(counted.Until([&] { return backdrop.fading; }), 1000);
        }
        // The birth rhythm kept counting through every fade.
        for (int birth : counted.births)
            EXPECT_EQ(birth % 20, 1) << birth;
        EXPECT_GT(counted.births.size(), 49u * 3);
    }
}

TEST(Backdrop, CentresAfterTheFadeSpreadOverTheWholeRange) {
    test::HeadlessSession session(7);
    kit::EnableTrace(false);
    Backdrop backdrop;
    // Bring it straight to the end of a fade: no dots are left to wait for.
    int minX = 1 << 20, maxX = -(1 << 20), minY = 1 << 20, maxY = -(1 << 20);
    for (int i = 0; i < 400; ++i) {
        backdrop.fading = true;
        backdrop.trails.clear();
        backdrop.Update();
        ASSERT_FALSE(backdrop.fading);
        minX = std::min(minX, backdrop.centerX);
        maxX = std::max(maxX, backdrop.centerX);
        minY = std::min(minY, backdrop.centerY);
        maxY = std::max(maxY, backdrop.centerY);
    }
    EXPECT_GE(minX, -20);
    EXPECT_LE(maxX, 660);
    EXPECT_GE(minY, -20);
    EXPECT_LE(maxY, 500);
    // Off screen on every side is reachable.
    EXPECT_LT(minX, 0);
    EXPECT_GT(maxX, 640);
    EXPECT_LT(minY, 0);
    EXPECT_GT(maxY, 480);
}

}  // namespace
