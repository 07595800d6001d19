// The black holes' rules: the aim and swallow spheres, the spiral pull, the
// wave cycle, the stock and the tally of a wave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/BlackHoleSet.h"
#include "tests/TestSupport.h"

namespace {

// One frame of the set as the sight drives it.
void Step(BlackHoleSet& set, bool place = false, int x = 100, int y = 100, int depth = 0) {
    set.Aim(x, y, depth, place);
}

// Places `n` holes on n frames, then returns.
void PlaceHoles(BlackHoleSet& set, int n) {
    for (int i = 0; i < n; ++i)
        Step(set, true, 100 + 40 * i, 100, 10);
}

class BlackHoleSetTest : public ::testing::Test {
protected:
    test::HeadlessSession session{7, false};
};

TEST_F(BlackHoleSetTest, AimSphereIncludesItsRadiusAndNothingBeyond) {
    BlackHoleSet set;
    Step(set, false, 300, 200, 40);
    struct Case {
        int x, y, depth;
        bool inRange;
    };
    const Case cases[] = {
        {375, 200, 40, true},                          // 75 across
        {376, 200, 40, false},                         // 76 across
        {300, 200, 115, true},                         // 75 deeper: depth counts like pixels
        {300, 200, 116, false}, {345, 260, 40, true},  // 45, 60: exactly 75
        {300, 275, 40, true},   {300, 276, 40, false},
        {343, 243, 65, true},  // 43² + 43² + 25² = 4323 < 5625
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set.InRange(c.x, c.y, c.depth), c.inRange) << c.x << "," << c.y << "," << c.depth;
    }
}

TEST_F(BlackHoleSetTest, CaptureWithinFifteenCountsForThatHoleOnly) {
    BlackHoleSet set;
    Step(set, true, 200, 200, 30);
    EXPECT_EQ(set.CaptureRadius(), 15);
    EXPECT_TRUE(set.Capture(215, 200, 30, 0));
    EXPECT_FALSE(set.Capture(216, 200, 30, 0));
    EXPECT_TRUE(set.Capture(200, 209, 42, 0));   // 9² + 12² = 15²
    EXPECT_FALSE(set.Capture(200, 210, 42, 0));  // 10² + 12² > 15²
    EXPECT_EQ(set.slots[0].swallowed, 2);
    EXPECT_EQ(set.slots[1].swallowed, 0);
}

TEST_F(BlackHoleSetTest, PullIsASpiralStepTruncatedTowardZero) {
    struct Case {
        const char* name;
        int holeX, holeY, holeDepth;
        int x, y, depth;
        int wantX, wantY, wantDepth;
    };
    const Case cases[] = {
        // Straight left: -1.8 truncates to -1, not -2; the sideways 2.0 goes down.
        {"far on the right", 100, 100, 50, 200, 100, 50, 199, 102, 50},
        // Toward the lower right: 2.68 and 0.24 truncate to 2 and 0; far in the
        // plane the depth does not move yet.
        {"far up left", 130, 140, 20, 100, 100, 80, 102, 100, 80},
        // Close in the plane the star sinks: -3.57 truncates to -3.
        {"close, hole nearer", 100, 100, 20, 101, 100, 50, 100, 102, 47},
        // and rises toward a deeper hole.
        {"close, hole deeper", 100, 100, 90, 101, 100, 50, 100, 102, 53},
        // On the hole itself atan2(0, 0) is 0: a step right and up.
        {"on the hole", 100, 100, 50, 100, 100, 50, 101, 98, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlackHoleSet set;
        Step(set, true, c.holeX, c.holeY, c.holeDepth);
        // Capacity 1, so the next step arms the only hole.
        set.capacity = 1;
        Step(set);
        ASSERT_TRUE(set.slots[0].armed);
        int x = c.x, y = c.y, depth = c.depth;
        set.slots[0].pulling = false;
        EXPECT_TRUE(set.PullStar(x, y, depth, 0));
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
        EXPECT_EQ(depth, c.wantDepth);
        EXPECT_TRUE(set.slots[0].pulling);
    }
}

TEST_F(BlackHoleSetTest, UnarmedHolePullsNothing) {
    BlackHoleSet set;
    Step(set, true, 100, 100, 50);
    int x = 200, y = 100, depth = 50;
    EXPECT_FALSE(set.PullStar(x, y, depth, 0));
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
    EXPECT_FALSE(set.PullStar(x, y, depth, 7));  // no such slot
}

TEST_F(BlackHoleSetTest, WaveWithNothingBoundArmsThenClosesThenIsSpentOneFrame) {
    BlackHoleSet set;
    PlaceHoles(set, 3);
    EXPECT_TRUE(set.IsFull());
    EXPECT_FALSE(set.IsArmed());  // the flags describe the set before the click

    Step(set);  // arming: every hole survives its first armed step
    EXPECT_TRUE(set.IsArmed());
    EXPECT_FALSE(set.IsSpent());
    EXPECT_EQ(set.stockState, BlackHoleSet::kArmedStock);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(set.slots[i].active);
        EXPECT_TRUE(set.slots[i].armed);
    }

    Step(set);  // nothing pulled since: all close, the wave is spent
    EXPECT_TRUE(set.IsSpent());
    EXPECT_EQ(set.placed, 0);
    EXPECT_EQ(set.cursor, 0);
    EXPECT_EQ(set.capacity, 3);
    EXPECT_EQ(set.stockState, BlackHoleSet::kNormalStock);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(set.slots[i].active);

    Step(set);
    EXPECT_FALSE(set.IsSpent());
    EXPECT_FALSE(set.IsArmed());
}

TEST_F(BlackHoleSetTest, HoleStaysOpenUntilOneStepAfterItsLastPull) {
    BlackHoleSet set;
    PlaceHoles(set, 3);
    Step(set);  // armed
    int x = 300, y = 300, depth = 10;
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(set.PullStar(x, y, depth, 1));
        Step(set);
        EXPECT_TRUE(set.slots[1].active) << frame;
        EXPECT_EQ(set.slots[0].active, false);
        EXPECT_FALSE(set.IsSpent());
    }
    Step(set);  // no pull since the last step
    EXPECT_FALSE(set.slots[1].active);
    EXPECT_TRUE(set.IsSpent());
}

TEST_F(BlackHoleSetTest, ClickWithTheStockUsedUpPlacesNothing) {
    BlackHoleSet set;
    PlaceHoles(set, 3);
    Step(set, true, 500, 400, 90);
    EXPECT_EQ(set.placed, 3);
    EXPECT_FALSE(set.slots[3].active);
    EXPECT_TRUE(set.IsArmed());
}

TEST_F(BlackHoleSetTest, MiddleClickCyclesTheStock) {
    BlackHoleSet set;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        set.CycleCapacity();
        seen.push_back(set.capacity);
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 5, 1, 2, 3}));

    // 3 to 4 with three placed: still placing.
    BlackHoleSet more;
    PlaceHoles(more, 3);
    more.CycleCapacity();
    Step(more);
    EXPECT_FALSE(more.IsArmed());
    PlaceHoles(more, 1);
    EXPECT_EQ(more.placed, 4);
    Step(more);
    EXPECT_TRUE(more.IsArmed());
    EXPECT_TRUE(more.slots[3].armed);

    // 5 to 1 with two placed: only the first slot arms.
    BlackHoleSet fewer;
    fewer.capacity = 5;
    PlaceHoles(fewer, 2);
    fewer.CycleCapacity();
    EXPECT_EQ(fewer.capacity, 1);
    Step(fewer);
    EXPECT_TRUE(fewer.IsArmed());
    EXPECT_TRUE(fewer.slots[0].armed);
    EXPECT_FALSE(fewer.slots[1].armed);
    EXPECT_TRUE(fewer.slots[1].active);
}

TEST_F(BlackHoleSetTest, CaughtShootingStarGivesFiveHolesOneFrameAfterTheWaveEnds) {
    BlackHoleSet set;
    PlaceHoles(set, 3);
    Step(set);  // armed
    // Out of reach: keeps the hole open but grants nothing.
    double x = 400, y = 100, depth = 100;
    EXPECT_FALSE(set.PullShootingStar(x, y, depth, 0));
    EXPECT_TRUE(set.slots[0].pulling);
    EXPECT_FALSE(set.bonus);
    x = 110;
    y = 100;
    depth = 40;
    EXPECT_TRUE(set.PullShootingStar(x, y, depth, 0));
    EXPECT_TRUE(set.bonus);

    Step(set);  // slot 0 pulled: it stays
    Step(set);  // spent
    ASSERT_TRUE(set.IsSpent());
    EXPECT_EQ(set.capacity, 3);  // the refill waits a frame
    Step(set);
    EXPECT_EQ(set.capacity, 5);
    EXPECT_EQ(set.stockState, BlackHoleSet::kBonusStock);
    EXPECT_FALSE(set.bonus);
}

// A five-hole wave, then a three-hole wave: the tally of each wave holds the
// swallows of its own holes, and none of the older wave's.
TEST_F(BlackHoleSetTest, TallyCountsTheHolesOfTheWaveThatEnded) {
    BlackHoleSet set;
    set.capacity = 5;
    set.stockState = BlackHoleSet::kBonusStock;
    PlaceHoles(set, 5);
    Step(set);  // armed
    // One swallow in slot 1, two in slot 3, one in slot 4.
    for (int slot : {1, 3, 3, 4}) {
        int x = set.slots[slot].x, y = set.slots[slot].y, depth = set.slots[slot].depth;
        ASSERT_TRUE(set.PullStar(x, y, depth, slot));
        ASSERT_TRUE(set.Capture(set.slots[slot].x, set.slots[slot].y, set.slots[slot].depth, slot));
    }
    Step(set);
    Step(set);
    ASSERT_TRUE(set.IsSpent());
    EXPECT_EQ(set.capacity, 3);  // refilled to the normal stock already

    // The frame after: the scene tallies, the burst throws sparks.
    EXPECT_EQ(set.SwallowCounts(), (std::array<int, 5>{0, 1, 0, 2, 1}));
    int xs[5], ys[5], depths[5];
    set.GetHolePositions(xs, ys, depths);
    EXPECT_EQ(xs[3], 220);
    EXPECT_EQ(xs[4], 260);

    Step(set);
    PlaceHoles(set, 3);
    Step(set);  // armed
    int x = set.slots[0].x, y = set.slots[0].y, depth = set.slots[0].depth;
    ASSERT_TRUE(set.PullStar(x, y, depth, 0));
    ASSERT_TRUE(set.Capture(x, y, depth, 0));
    Step(set);
    Step(set);
    ASSERT_TRUE(set.IsSpent());
    EXPECT_EQ(set.SwallowCounts(), (std::array<int, 5>{1, 0, 0, 0, 0}));
    set.GetHolePositions(xs, ys, depths);
    EXPECT_EQ(xs[3], 0);
    EXPECT_EQ(xs[4], 0);
}

TEST_F(BlackHoleSetTest, StockIndicatorShowsTheHolesLeft) {
    struct Case {
        int capacity, placed;
        bool raised;
        int filled;
        int y;
    };
    const Case cases[] = {{5, 0, false, 5, 440}, {3, 1, false, 2, 440}, {3, 3, true, 0, 400}};
    for (const Case& c : cases) {
        BlackHoleSet set;
        set.capacity = c.capacity;
        PlaceHoles(set, c.placed);
        kit::ClearTrace();
        set.DrawStock(c.raised);
        const auto texts = test::TraceOf("DrawFormatString");
        ASSERT_EQ(static_cast<int>(texts.size()), 1 + c.filled);
        EXPECT_EQ(texts[0].text, "☆☆☆☆☆");
        EXPECT_EQ(texts[0].args[1], c.y);
        for (int i = 0; i < c.filled; ++i) {
            EXPECT_EQ(texts[1 + i].text, "★");
            EXPECT_EQ(texts[1 + i].args[0], 520 + 17 * i);
            EXPECT_EQ(texts[1 + i].args[2], GetColor(255, 255, 0));
        }
    }
}

TEST_F(BlackHoleSetTest, CrossesPathMeasuresToTheUnboundedLine) {
    BlackHoleSet set;
    Step(set, false, 100, 100, 0);
    // Vertical: less than 37.5 away in x only.
    EXPECT_TRUE(set.CrossesPath(137, 0, 137, 50));
    EXPECT_FALSE(set.CrossesPath(138, 0, 138, 50));
    // A slanted line passing beyond its two ends still counts.
    EXPECT_TRUE(set.CrossesPath(300, 300, 400, 400));
    // Horizontal 37 and 38 below.
    EXPECT_TRUE(set.CrossesPath(0, 137, 10, 137));
    EXPECT_FALSE(set.CrossesPath(0, 138, 10, 138));
}

// ---- The holes' pictures ----------------------------------------------------

// The handles of the holes drawn by one step of the set, in order.
std::vector<int> HolePictures(BlackHoleSet& set, bool place = false, int x = 100, int y = 100,
                              int depth = 0) {
    kit::ClearTrace();
    Step(set, place, x, y, depth);
    std::vector<int> handles;
    for (const auto& draw : test::TraceOf("DrawRotaGraph"))
        handles.push_back(static_cast<int>(draw.args[4]));
    return handles;
}

TEST_F(BlackHoleSetTest, UnarmedHolesBlinkEveryThirtyFramesStartingWithTheSecondPicture) {
    BlackHoleSet set;
    set.capacity = 5;  // three holes never arm it
    ASSERT_GE(set.holeImage, 0);
    ASSERT_GE(set.holeImage2, 0);
    ASSERT_NE(set.holeImage, set.holeImage2);
    // One hole placed in the first step, then two more later: all three show
    // the picture of the moment, whenever they were placed.
    std::vector<int> shown;
    for (int frame = 1; frame <= 130; ++frame) {
        const bool place = frame == 1 || frame == 40 || frame == 70;
        const auto pictures = HolePictures(set, place, 100 + frame, 100, 20);
        ASSERT_EQ(pictures.size(), frame < 40 ? 1u : frame < 70 ? 2u : 3u) << frame;
        for (int handle : pictures)
            ASSERT_EQ(handle, pictures[0]) << frame;
        shown.push_back(pictures[0]);
    }
    ASSERT_EQ(set.placed, 3);
    ASSERT_FALSE(set.slots[0].armed);
    // The blink timer is tested after the pass and ticked then, so the second
    // picture lasts the first 31 steps, then each picture 30.
    for (int frame = 1; frame <= 130; ++frame) {
        const int period = frame <= 31 ? 0 : (frame - 32) / 30 + 1;
        EXPECT_EQ(shown[frame - 1], period % 2 == 0 ? set.holeImage2 : set.holeImage) << frame;
    }
}

TEST_F(BlackHoleSetTest, ArmedHolesShowTheFirstPictureSteadily) {
    BlackHoleSet set;
    // Placed while the blink shows the second picture.
    PlaceHoles(set, 3);
    EXPECT_EQ(HolePictures(set)[0], set.holeImage);  // armed in this step
    ASSERT_TRUE(set.IsArmed());
    // Kept open by a pull every step for two full blink periods.
    for (int frame = 0; frame < 70; ++frame) {
        for (int slot = 0; slot < 3; ++slot) {
            int x = 0, y = 0, depth = 50;
            ASSERT_TRUE(set.PullStar(x, y, depth, slot));
        }
        EXPECT_EQ(HolePictures(set), (std::vector<int>(3, set.holeImage))) << frame;
    }
}

TEST_F(BlackHoleSetTest, HolesAreDrawnCentredAtTheirDepthScale) {
    BlackHoleSet set;
    set.capacity = 5;
    const int depths[] = {0, 1, 40, 99, 100};
    for (int i = 0; i < 5; ++i)
        Step(set, true, 100 + 50 * i, 80 + 10 * i, depths[i]);
    kit::ClearTrace();
    Step(set);
    const auto draws = test::TraceOf("DrawRotaGraph");
    ASSERT_EQ(draws.size(), 5u);
    const double scales[] = {3.3833333333, 3.35, 2.05, 0.0833333333, 0.05};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(depths[i]);
        EXPECT_EQ(draws[i].args[0], 100 + 50 * i);  // the hole's place is the picture's centre
        EXPECT_EQ(draws[i].args[1], 80 + 10 * i);
        EXPECT_NEAR(draws[i].args[2], scales[i], 1e-9);
        EXPECT_EQ(draws[i].args[3], 0.0);   // not turned
        EXPECT_EQ(draws[i].args[5], TRUE);  // with transparency
        EXPECT_EQ(draws[i].args[6], FALSE);
    }
}

// The pass stops once more than capacity + 1 holes are drawn. It counts holes
// drawn, not slots walked: closed slots in between do not count.
TEST_F(BlackHoleSetTest, DrawStopsAfterCapacityPlusTwoHoles) {
    struct Case {
        int capacity;
        std::vector<int> active;  // slots with an open, unarmed hole
        std::vector<int> drawn;
    };
    const Case cases[] = {
        {1, {0, 1, 2, 3, 4}, {0, 1, 2}},
        {2, {0, 1, 2, 3, 4}, {0, 1, 2, 3}},
        {3, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {1, {0, 2, 3, 4}, {0, 2, 3}},
        {1, {1, 3, 4}, {1, 3, 4}},
        {2, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "capacity " << c.capacity << ", " << c.active.size() << " open");
        BlackHoleSet set;
        set.capacity = c.capacity;
        for (int slot : c.active) {
            set.slots[slot].active = true;
            set.slots[slot].x = 10 * (slot + 1);
            set.slots[slot].y = 50;
        }
        kit::ClearTrace();
        Step(set);
        std::vector<int> drawn;
        for (const auto& draw : test::TraceOf("DrawRotaGraph"))
            drawn.push_back(static_cast<int>(draw.args[0]) / 10 - 1);
        EXPECT_EQ(drawn, c.drawn);
    }
}

}  // namespace
