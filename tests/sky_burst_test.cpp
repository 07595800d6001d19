#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "play/BlackHoleSet.h"
#include "play/Sight.h"
#include "sky/SwallowBurst.h"
#include "tests/TestSupport.h"

namespace {

TEST(SwallowBurst, SparkIsDrawn25TimesAndTravelsAbout65Pixels) {
    test::HeadlessSession session;
    Spark spark(100, 200, 0.0);
    kit::ClearTrace();
    int moves = 0;
    while (spark.alive) {
        spark.Move();
        ++moves;
    }
    EXPECT_EQ(moves, 25);
    const auto pixels = test::TraceOf("DrawPixel");
    ASSERT_EQ(pixels.size(), 25u);
    EXPECT_EQ(pixels.front().args[0], 100);
    EXPECT_EQ(pixels.front().args[1], 200);
    EXPECT_EQ(pixels.front().args[2], GetColor(255, 255, 0));
    EXPECT_EQ(pixels[1].args[0], 105);
    EXPECT_EQ(pixels.back().args[0], 164);  // 5.0 + 4.8 + ... + 0.4 = 64.8
    EXPECT_NEAR(spark.x, 165.0, 1e-9);
}

// A wave of three holes whose swallow counts are set by hand; the burst is
// updated where the play frame updates it, before the sight steps the holes.
struct Wave {
    BlackHoleSet holes;
    Sight sight{holes};
    SwallowBurst burst;
    int frame = 0;

    void Frame(int x, int y, bool click) {
        kit::ClearTrace();
        burst.Update(sight);
        sight.clicked = click;
        holes.Aim(x, y, 50, click);
        ++frame;
    }
    void Place(int x, int y) {
        Frame(x, y, false);
        Frame(x, y, true);
    }
    // Frames until the one in which the burst sees the wave's end.
    void RunToWaveEnd() {
        for (int i = 0; i < 10 && !holes.IsSpent(); ++i)
            Frame(0, 0, false);
        ASSERT_TRUE(holes.IsSpent());
    }
};

TEST(SwallowBurst, FiveSparksPerSwallowFromEachHole) {
    test::HeadlessSession session;
    Wave wave;
    wave.Place(100, 120);
    wave.Place(300, 320);
    wave.Place(500, 60);
    wave.holes.slots[0].swallowed = 4;
    wave.holes.slots[2].swallowed = 1;
    wave.RunToWaveEnd();

    // Thrown without being drawn in the frame that sees the wave end.
    wave.Frame(0, 0, false);
    EXPECT_TRUE(wave.burst.running);
    ASSERT_EQ(wave.burst.sparks.size(), 25u);
    EXPECT_TRUE(test::TraceOf("DrawPixel").empty());
    int fromFirst = 0;
    for (const Spark& spark : wave.burst.sparks) {
        const bool first = spark.x == 100 && spark.y == 120;
        const bool third = spark.x == 500 && spark.y == 60;
        EXPECT_TRUE(first || third) << spark.x << "," << spark.y;
        fromFirst += first ? 1 : 0;
        EXPECT_GE(spark.angle, 0.0);
        EXPECT_LE(spark.angle, 6.283184);
    }
    EXPECT_EQ(fromFirst, 20);

    // Drawn in the next 25 frames; the 26th finds them all spent.
    for (int i = 1; i <= 25; ++i) {
        wave.Frame(0, 0, false);
        EXPECT_EQ(test::TraceOf("DrawPixel").size(), 25u) << "frame " << i;
    }
    wave.Frame(0, 0, false);
    EXPECT_TRUE(test::TraceOf("DrawPixel").empty());
    EXPECT_FALSE(wave.burst.running);
    EXPECT_TRUE(wave.burst.sparks.empty());
}

TEST(SwallowBurst, EmptyWaveRunsForOneFrame) {
    test::HeadlessSession session;
    Wave wave;
    wave.Place(100, 100);
    wave.Place(200, 100);
    wave.Place(300, 100);
    wave.RunToWaveEnd();
    wave.Frame(0, 0, false);
    EXPECT_TRUE(wave.burst.running);
    EXPECT_TRUE(wave.burst.sparks.empty());
    wave.Frame(0, 0, false);
    EXPECT_FALSE(wave.burst.running);
}

TEST(SwallowBurst, WaveEndingWhileSparksFlyThrowsNoMore) {
    test::HeadlessSession session;
    Wave wave;
    wave.Place(100, 100);
    wave.Place(200, 100);
    wave.Place(300, 100);
    wave.holes.slots[1].swallowed = 2;
    wave.RunToWaveEnd();
    wave.Frame(0, 0, false);
    ASSERT_EQ(wave.burst.sparks.size(), 10u);
    const int thrownAt = wave.frame;

    // A quick empty wave: three clicks, arming, closing.
    wave.holes.slots[1].swallowed = 0;
    wave.Place(400, 100);
    wave.Place(400, 200);
    wave.Place(400, 300);
    wave.RunToWaveEnd();
    ASSERT_LT(wave.frame - thrownAt, 24);  // the sparks still fly
    wave.Frame(0, 0, false);
    EXPECT_TRUE(wave.burst.running);
    EXPECT_EQ(wave.burst.sparks.size(), 10u);
}

// The stock is already back to three in the frame a five-hole wave ends; the
// sparks of its fourth and fifth holes still fly from where those holes were.
TEST(SwallowBurst, FiveHoleWaveThrowsFromItsFourthAndFifthHoles) {
    test::HeadlessSession session;
    Wave wave;
    wave.holes.capacity = 5;
    wave.holes.stockState = 1;
    for (int i = 0; i < 5; ++i)
        wave.Place(100 + 100 * i, 200);
    wave.holes.slots[3].swallowed = 1;
    wave.holes.slots[4].swallowed = 2;
    wave.RunToWaveEnd();
    ASSERT_EQ(wave.holes.capacity, 3);
    wave.Frame(0, 0, false);
    ASSERT_EQ(wave.burst.sparks.size(), 15u);
    int fromFourth = 0;
    for (const Spark& spark : wave.burst.sparks) {
        EXPECT_EQ(spark.y, 200);
        EXPECT_TRUE(spark.x == 400 || spark.x == 500) << spark.x;
        fromFourth += spark.x == 400 ? 1 : 0;
    }
    EXPECT_EQ(fromFourth, 5);
}

}  // namespace
