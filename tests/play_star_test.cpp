// A star on its own: where it is made, how it approaches, binds and turns.
#include <gtest/gtest.h>

#include <cmath>

#include "core/FrameTimer.h"
#include "play/BlackHoleSet.h"
#include "play/Sight.h"
#include "sky/Star.h"
#include "tests/TestSupport.h"

namespace {

// The expected values come from drawing the same random numbers by hand in a session with the same
// seed, then making the star in a fresh one. The ranges and the order of the draws must both match
// the star's constructor: an added, dropped or swapped draw there shifts the values after it.
TEST(StarCreationTest, CreationDrawsItsPlaceSpeedAndSpinInOrder) {
    for (const int64_t seed : {1, 77, 4242}) {
        SCOPED_TRACE(seed);
        int r, angle, speed, step, turn;
        {
            // The inner scope ends this session before the next begins, so the star's draws start
            // again from the seed.
            test::HeadlessSession session(seed, false);
            r = GetRand(240);
            angle = GetRand(6283184);
            speed = GetRand(9);
            step = GetRand(3);
            turn = GetRand(1);
        }
        test::HeadlessSession session(seed, false);
        int image = -1, sound = -1;
        Star star(&image, &sound);
        const double a = angle * 0.000001;
        // The cast cuts toward zero before the centre is added: r 240 with angle 3141592 gives
        // -239.99..., so x is 319 - 239 = 80.
        EXPECT_EQ(star.x, 319 + static_cast<int>(std::cos(a) * r));
        EXPECT_EQ(star.y, 239 + static_cast<int>(std::sin(a) * r));
        EXPECT_EQ(star.depth, 99);
        EXPECT_EQ(star.speed, speed + 1);
        EXPECT_DOUBLE_EQ(star.spinStep, (step + 3) * 0.01);
        EXPECT_EQ(star.spinPositive, turn != 0);
        EXPECT_TRUE(star.alive);
        EXPECT_FALSE(star.bound);
        // Within the sky circle around (319, 239).
        EXPECT_LE(std::hypot(star.x - 319, star.y - 239), 240.5);
    }
}

class StarTest : public ::testing::Test {
protected:
    test::HeadlessSession session{9, false};
    BlackHoleSet set;
    Sight sight{set};
    FrameTimer timer{10};
    int image = -1;
    int sound = -1;
};

TEST_F(StarTest, ApproachNeverGoesBelowTheViewer) {
    Star star(&image, &sound);
    // A full step would take the depth from 4 to -6; it has to stop at 0.
    star.depth = 4;
    star.speed = 10;
    set.spent = true;
    timer.count = 10;  // due
    kit::ClearTrace();
    star.Update(timer, sight);
    EXPECT_EQ(star.depth, 0);
    const auto draws = test::TraceOf("DrawRotaGraph");
    ASSERT_EQ(draws.size(), 1u);
    // The third argument of DrawRotaGraph is the enlargement, about 3.383 for a star at depth 0.
    EXPECT_NEAR(draws[0].args[2], 100.0 / 30 + 0.05, 1e-12);
}

TEST_F(StarTest, WaveEndDuringAnApproachAddsNoSteps) {
    Star star(&image, &sound);
    star.speed = 2;
    set.spent = true;
    // Sixty frames span six periods of the timer, so steps added by the second wave end would have
    // time to show. One approach is three steps of the star's speed, 99 - 6 = 93.
    for (int frame = 0; frame < 60; ++frame) {
        // A second wave end 12 frames in, while the first approach runs.
        set.spent = frame == 0 || frame == 12;
        star.Update(timer, sight);
        timer.Tick();
    }
    EXPECT_EQ(star.depth, 99 - 3 * 2);
}

TEST_F(StarTest, ClickWithEveryHolePlacedBindsNothingUntilTheNextWave) {
    Star star(&image, &sound);
    star.x = 200;
    star.y = 200;
    star.depth = 20;
    set.capacity = 1;
    set.Aim(200, 200, 0, true);  // the only hole: the stock is used up
    set.Aim(200, 200, 0, false);
    ASSERT_TRUE(set.IsArmed());
    // The click is set directly, without going through the sight's own update. The star is already
    // in range, so only the armed set keeps it from binding.
    sight.clicked = true;
    star.Update(timer, sight);
    EXPECT_TRUE(star.inRange);
    EXPECT_FALSE(star.bound);

    set.Aim(200, 200, 0, false);  // the hole closes: spent
    set.Aim(200, 200, 0, true);   // the next wave's first hole
    ASSERT_FALSE(set.IsArmed());
    star.Update(timer, sight);
    EXPECT_TRUE(star.bound);
    // The star is bound to the new wave's first slot, which has index 0 again.
    EXPECT_EQ(star.holeIndex, 0);
}

TEST_F(StarTest, PulledStarTurnsItsWayAndAFreeOneNever) {
    for (const bool positive : {true, false}) {
        // A new set for each direction, so the second pass also starts with one hole placed and
        // armed.
        BlackHoleSet holes;
        Sight aim(holes);
        holes.capacity = 1;
        holes.Aim(100, 100, 50, true);
        holes.Aim(100, 100, 50, false);  // armed
        Star pulled(&image, &sound);
        pulled.x = 300;
        pulled.y = 300;
        pulled.depth = 90;
        // Bound by hand, so the test needs no click or range check; the free star keeps the
        // unbound state it was made with.
        pulled.bound = true;
        pulled.spinPositive = positive;
        pulled.spinStep = 0.05;
        Star free(&image, &sound);
        for (int i = 0; i < 3; ++i) {
            pulled.Update(timer, aim);
            free.Update(timer, aim);
        }
        // Three turns of 0.05 add up to 0.15 only within rounding, hence the tolerance; the free
        // star's spin is never added to, so it can be compared exactly.
        EXPECT_NEAR(pulled.spin, positive ? 0.15 : -0.15, 1e-12);
        EXPECT_EQ(free.spin, 0.0);
    }
}

}  // namespace
