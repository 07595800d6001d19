#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/ScreenConfig.h"
#include "play/BlackHoleSet.h"
#include "play/Sight.h"
#include "sky/ShootingStar.h"
#include "tests/TestSupport.h"

namespace {

// One frame of play as far as the shooting star sees it: it updates first,
// then the sight stores the click and hands the aim to the holes.
struct Sky {
    int starImage = LoadGraph("data\\star.png", FALSE);
    int swallowSound = LoadSoundMem("data\\無題.wav", 3, -1);
    BlackHoleSet holes;
    Sight sight{holes};
    ShootingStar star{&starImage, &swallowSound};

    ~Sky() {
        DeleteGraph(starImage);
        DeleteSoundMem(swallowSound);
    }

    void Frame(int aimX, int aimY, int aimDepth, bool click) {
        star.Update(sight);
        sight.clicked = click;
        holes.Aim(aimX, aimY, aimDepth, click);
        sight.sighted = false;
    }
    // A frame whose aim is off every path and that places nothing.
    void Idle() { Frame(0, 0, 0, false); }

    // A point on the path's line, `t` of the way from its start to its end.
    void PathPoint(double t, int* x, int* y) const {
        *x = static_cast<int>(star.path[0] + (star.path[2] - star.path[0]) * t);
        *y = static_cast<int>(star.path[1] + (star.path[3] - star.path[1]) * t);
    }
    // A spot for a hole well away from the path's line.
    void AwayFromPath(int* x, int* y) const {
        const double dx = star.path[2] - star.path[0];
        const double dy = star.path[3] - star.path[1];
        const double length = std::sqrt(dx * dx + dy * dy);
        int mx = 0;
        int my = 0;
        PathPoint(0.5, &mx, &my);
        *x = static_cast<int>(mx - dy / length * 150);
        *y = static_cast<int>(my + dx / length * 150);
    }

    int SwallowPlays() const {
        int plays = 0;
        for (const auto& entry : test::TraceOf("PlaySoundMem")) {
            if (entry.args[0] == swallowSound)
                ++plays;
        }
        return plays;
    }
};

double FromCentre(double x, double y) {
    return std::hypot(x - 320, y - 240);
}

TEST(ShootingStar, LaunchPicksAPathAcrossTheSkyCircle) {
    test::HeadlessSession session(99);
    Sky sky;
    for (int launch = 0; launch < 200; ++launch) {
        sky.star.Launch();
        const ShootingStar& star = sky.star;
        ASSERT_TRUE(star.active);
        EXPECT_EQ(star.depth, 100.0);
        EXPECT_FALSE(star.falling || star.bound || star.pulled || star.inRange);
        EXPECT_EQ(star.x, star.path[0]);
        EXPECT_EQ(star.y, star.path[1]);
        // Both ends on the circle of radius 240 (truncated), 200 or more apart.
        EXPECT_NEAR(FromCentre(star.path[0], star.path[1]), 240, 1.5);
        EXPECT_NEAR(FromCentre(star.path[2], star.path[3]), 240, 1.5);
        const double dx = star.path[2] - star.path[0];
        const double dy = star.path[3] - star.path[1];
        EXPECT_GE(dx * dx + dy * dy, 40000);
        EXPECT_NEAR(star.direction, std::atan2(dy, dx), 1e-12);
        const double step = std::fabs(star.spinStep);
        EXPECT_TRUE(std::fabs(step - 0.03) < 1e-9 || std::fabs(step - 0.04) < 1e-9 ||
                    std::fabs(step - 0.05) < 1e-9 || std::fabs(step - 0.06) < 1e-9)
            << star.spinStep;
    }
}

TEST(ShootingStar, PathBlinksEvery45UpdatesUntilItFalls) {
    test::HeadlessSession session;
    Sky sky;
    sky.star.Launch();
    kit::ClearTrace();
    std::vector<int> lineFrames;
    for (int update = 1; update <= 150; ++update) {
        kit::ClearTrace();
        sky.Idle();
        if (!test::TraceOf("DrawLine").empty())
            lineFrames.push_back(update);
        EXPECT_TRUE(test::TraceOf("DrawRotaGraph").empty() ||
                    test::TraceOf("DrawRotaGraph")[0].args[4] != sky.starImage)
            << "drawn while only announced, update " << update;
    }
    std::vector<int> expected;
    for (int update = 46; update <= 90; ++update)
        expected.push_back(update);
    for (int update = 136; update <= 150; ++update)
        expected.push_back(update);
    EXPECT_EQ(lineFrames, expected);
    const auto line = test::TraceOf("DrawLine");
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].args[0], sky.star.path[0]);
    EXPECT_EQ(line[0].args[3], sky.star.path[3]);
    EXPECT_EQ(line[0].args[4], GetColor(255, 255, 255));
    EXPECT_EQ(line[0].args[5], 1);

    // A new launch goes on with the blink where it stood.
    sky.star.Launch();
    kit::ClearTrace();
    sky.Idle();
    EXPECT_EQ(test::TraceOf("DrawLine").size(), 1u);
}

TEST(ShootingStar, AimAnywhereOnTheLineMarksTheSight) {
    test::HeadlessSession session;
    Sky sky;
    sky.star.Launch();
    struct Case {
        double t;
        int sideways;
        bool sighted;
    };
    // Beyond both ends still counts; 37.5 pixels off the line does not.
    const Case cases[] = {
        {0.5, 0, true}, {-0.6, 0, true}, {1.7, 0, true}, {0.5, 30, true}, {0.5, 45, false}};
    const double dx = sky.star.path[2] - sky.star.path[0];
    const double dy = sky.star.path[3] - sky.star.path[1];
    const double length = std::hypot(dx, dy);
    for (const Case& c : cases) {
        int x = 0;
        int y = 0;
        sky.PathPoint(c.t, &x, &y);
        x += static_cast<int>(-dy / length * c.sideways);
        y += static_cast<int>(dx / length * c.sideways);
        sky.holes.Aim(x, y, 0, false);
        sky.sight.sighted = false;
        sky.star.Update(sky.sight);
        EXPECT_EQ(sky.sight.sighted, c.sighted) << c.t << " " << c.sideways;
        EXPECT_EQ(sky.star.inRange, c.sighted);
    }
}

// Places the wave's three holes: the first at (x, y, depth), which binds the
// shooting star when it is on the path, the other two away from the path.
void PlaceWave(Sky& sky, int x, int y, int depth) {
    sky.Frame(x, y, depth, false);  // the aim is stored a frame before the click
    sky.Frame(x, y, depth, true);
    int ax = 0;
    int ay = 0;
    sky.AwayFromPath(&ax, &ay);
    sky.Frame(ax, ay, 0, false);
    sky.Frame(ax, ay, 0, true);
    sky.Frame(ax + 20, ay, 0, false);
    sky.Frame(ax + 20, ay, 0, true);
}

TEST(ShootingStar, BoundWithinReachItIsPulledSwallowedAndGrantsFiveHoles) {
    test::HeadlessSession session;
    Sky sky;
    sky.star.Launch();
    int hx = 0;
    int hy = 0;
    sky.PathPoint(0.5, &hx, &hy);
    PlaceWave(sky, hx, hy, 100);
    EXPECT_TRUE(sky.star.bound);
    EXPECT_EQ(sky.star.holeIndex, 0);
    EXPECT_FALSE(sky.star.falling);

    kit::ClearTrace();
    int frames = 0;
    bool pulled = false;
    while (sky.star.active && frames < 400) {
        sky.Idle();
        pulled = pulled || sky.star.pulled;
        ++frames;
        if (pulled) {
            EXPECT_TRUE(sky.holes.bonus || !sky.star.active);
        }
    }
    EXPECT_FALSE(sky.star.active);
    EXPECT_TRUE(pulled);
    EXPECT_EQ(sky.SwallowPlays(), 1);
    EXPECT_EQ(sky.holes.slots[0].swallowed, 1);

    // The wave ends once the hole has pulled nothing for a step; the next
    // wave has five holes.
    int waited = 0;
    while (sky.holes.capacity != 5 && waited < 10) {
        sky.Idle();
        ++waited;
    }
    EXPECT_EQ(sky.holes.capacity, 5);
    EXPECT_EQ(sky.holes.stockState, BlackHoleSet::kBonusStock);
}

TEST(ShootingStar, UnboundItFliesThroughAndGoesSilently) {
    test::HeadlessSession session;
    Sky sky;
    sky.star.Launch();
    const double startX = sky.star.x;
    const double startY = sky.star.y;
    int ax = 0;
    int ay = 0;
    sky.AwayFromPath(&ax, &ay);
    PlaceWave(sky, ax, ay - 20, 0);
    EXPECT_FALSE(sky.star.bound);

    kit::ClearTrace();
    double lastX = sky.star.x;
    double lastY = sky.star.y;
    int frames = 0;
    while (sky.star.active && frames < 400) {
        lastX = sky.star.x;
        lastY = sky.star.y;
        sky.Idle();
        ++frames;
    }
    ASSERT_FALSE(sky.star.active);
    // It went out past the end of its path, just beyond 250 from the centre.
    const double travelled = std::hypot(lastX - startX, lastY - startY);
    const double pathLength =
        std::hypot(sky.star.path[2] - sky.star.path[0], sky.star.path[3] - sky.star.path[1]);
    EXPECT_GT(travelled, pathLength);
    EXPECT_GE(FromCentre(sky.star.x, sky.star.y), 250.0);
    EXPECT_LT(FromCentre(lastX, lastY), 250.0);
    EXPECT_EQ(sky.SwallowPlays(), 0);
    EXPECT_FALSE(sky.holes.bonus);
    // Drawn at the far scale all the way, turned by nothing.
    for (const auto& entry : test::TraceOf("DrawRotaGraph")) {
        if (entry.args[4] != sky.starImage)
            continue;
        EXPECT_NEAR(entry.args[2], 0.05, 1e-12);
        EXPECT_EQ(entry.args[3], 0.0);
    }
}

TEST(ShootingStar, HoleAtDepthZeroCannotReachItButStaysOpen) {
    test::HeadlessSession session;
    Sky sky;
    sky.star.Launch();
    int hx = 0;
    int hy = 0;
    sky.PathPoint(0.5, &hx, &hy);
    PlaceWave(sky, hx, hy, 0);
    ASSERT_TRUE(sky.star.bound);

    int frames = 0;
    while (sky.star.active && frames < 400) {
        sky.Idle();
        ++frames;
        if (sky.star.active) {
            EXPECT_FALSE(sky.star.pulled);
            EXPECT_TRUE(sky.holes.slots[0].active) << "frame " << frames;
        }
        if (frames > 3) {
            EXPECT_FALSE(sky.holes.slots[1].active);
            EXPECT_FALSE(sky.holes.slots[2].active);
        }
    }
    EXPECT_FALSE(sky.star.active);
    EXPECT_EQ(sky.SwallowPlays(), 0);
    EXPECT_FALSE(sky.holes.bonus);
    EXPECT_EQ(sky.holes.slots[0].swallowed, 0);
    // Gone from the sky, it keeps the hole open no more.
    sky.Idle();
    sky.Idle();
    EXPECT_FALSE(sky.holes.slots[0].active);
    EXPECT_EQ(sky.holes.capacity, 3);
}

// ---- The launch at a wave's end --------------------------------------------

std::array<int, 4> PathOf(const ShootingStar& star) {
    return {star.path[0], star.path[1], star.path[2], star.path[3]};
}

// What the random stream gives under `seed` (after one launch when
// `launchFirst`): the one-in-ten draw, then, when that draw wins, the path of
// the launch it makes, and the number that comes next.
struct Stream {
    int draw = 0;
    std::array<int, 4> launchedPath{};
    int after = 0;
};

Stream ModelStream(int64_t seed, bool launchFirst) {
    test::HeadlessSession session(seed, false);
    Sky sky;
    if (launchFirst)
        sky.star.Launch();
    Stream stream;
    stream.draw = GetRand(9);
    if (stream.draw == 0) {
        sky.star.Launch();
        stream.launchedPath = PathOf(sky.star);
    }
    stream.after = GetRand(1000000);
    return stream;
}

// Frames that are not a wave's end draw nothing; the wave's end draws once,
// one chance in ten, and a draw that fails leaves an announced shooting star
// as it was, and an idle one idle.
TEST(ShootingStar, LaunchIsDrawnOnlyOnTheSpentFrame) {
    for (const bool activeBefore : {true, false}) {
        int launched = 0;
        int failed = 0;
        for (int64_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (activeBefore ? ", active" : ""));
            const Stream stream = ModelStream(seed, activeBefore);
            test::HeadlessSession session(seed, false);
            Sky sky;
            std::array<int, 4> path{};
            if (activeBefore) {
                sky.star.Launch();
                path = PathOf(sky.star);
                // Bound to a hole that is not armed yet: it neither flies nor
                // is pulled, and stays bound while nothing launches anew.
                sky.star.bound = true;
                sky.star.holeIndex = 2;
            }
            for (int frame = 0; frame < 50; ++frame)
                sky.Idle();
            ASSERT_EQ(sky.star.active, activeBefore);

            sky.holes.spent = true;
            kit::ClearTrace();
            sky.star.Update(sky.sight);
            if (stream.draw == 0) {
                ++launched;
                EXPECT_TRUE(sky.star.active);
                EXPECT_EQ(PathOf(sky.star), stream.launchedPath);
                EXPECT_FALSE(sky.star.bound);
                EXPECT_EQ(sky.star.holeIndex, 0);
                EXPECT_EQ(sky.star.depth, 100.0);
            } else {
                ++failed;
                EXPECT_EQ(sky.star.active, activeBefore);
                if (activeBefore) {
                    EXPECT_EQ(PathOf(sky.star), path);
                    EXPECT_TRUE(sky.star.bound);
                    EXPECT_EQ(sky.star.holeIndex, 2);
                }
            }
            // Announced, not shown: the star itself is not drawn.
            for (const auto& draw : test::TraceOf("DrawRotaGraph"))
                EXPECT_NE(draw.args[4], sky.starImage);
            // Fifty idle frames and the wave's end took from the stream just
            // what the model took: the draw, and a launch when it won.
            EXPECT_EQ(GetRand(1000000), stream.after);
        }
        EXPECT_GT(launched, 0);
        EXPECT_GT(failed, 0);
    }
}

}  // namespace
