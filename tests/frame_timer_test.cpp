/*
 * Pins down on which updates a FrameTimer is due, and that asking leaves it due while ticking
 * moves it on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/FrameTimer.h"

namespace {

// Which of the first `updates` updates see the timer due, testing before
// ticking as the game's objects do.
std::vector<int> DueUpdates(int period, int updates) {
    FrameTimer timer(period);
    std::vector<int> due;
    for (int update = 1; update <= updates; ++update) {
        if (timer.IsDue())
            due.push_back(update);
        timer.Tick();
    }
    return due;
}

TEST(FrameTimer, DueUpdatesByPeriod) {
    // Three ticks make it due at update 4, whose own tick counts as 1 of the next period, hence 7
    // and not 8.
    EXPECT_EQ(DueUpdates(3, 10), (std::vector<int>{4, 7, 10}));
    EXPECT_EQ(DueUpdates(1, 4), (std::vector<int>{2, 3, 4}));
    // A period of zero or less is due at every update, even before the first tick.
    EXPECT_EQ(DueUpdates(0, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(DueUpdates(-2, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(DueUpdates(10, 30), (std::vector<int>{11, 21}));
}

TEST(FrameTimer, StaysDueUntilTicked) {
    FrameTimer timer(2);
    timer.Tick();
    timer.Tick();
    EXPECT_TRUE(timer.IsDue());
    EXPECT_TRUE(timer.IsDue());
    timer.Tick();
    EXPECT_FALSE(timer.IsDue());
    EXPECT_EQ(timer.count, 1);
}

}  // namespace
