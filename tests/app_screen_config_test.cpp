#include <gtest/gtest.h>

#include "app/ScreenConfig.h"
#include "platform/Headless.h"
#include "platform/Kit.h"

namespace {

TEST(ScreenConfig, DepthsOtherThanSixteenAndThirtyTwoBecomeSixteen) {
    kit::ResetForTests();
    ScreenConfig& screen = ScreenConfig::Instance();
    struct Case {
        int requested;
        int stored;
    } cases[] = {{32, 32}, {16, 16}, {24, 16}, {8, 16}, {0, 16}, {-32, 16}};
    for (const auto& c : cases) {
        screen.SetGraphMode(320, 200, c.requested);
        EXPECT_EQ(screen.colorBits, c.stored) << c.requested;
        EXPECT_EQ(screen.Width(), 320);
        EXPECT_EQ(screen.Height(), 200);
    }
    // Asked with 24, the kit is asked for 16, which it accepts: the frame
    // takes the new size (a depth it refused would keep the old one).
    kit::UseHeadless(true);
    screen.SetGraphMode(640, 480, 24);
    ASSERT_GE(DxLib_Init(), 0);
    EXPECT_EQ(kit::FrameWidth(), 640);
    EXPECT_EQ(kit::FrameHeight(), 480);
    DxLib_End();
    kit::ResetForTests();
}

}  // namespace
