// The sight's zoom and lag, and the chick's flapping.
#include <gtest/gtest.h>

#include <vector>

#include "input/Mouse.h"
#include "play/Animation.h"
#include "play/BlackHoleSet.h"
#include "play/Sight.h"
#include "tests/TestSupport.h"

namespace {

// Frame puts the cursor and buttons into the kit and then has the sight read them, so a press or a
// hold comes from how successive calls differ. Members are built in declaration order: the session
// is up first, and the set exists before the sight that is given it.
class SightTest : public ::testing::Test {
protected:
    test::HeadlessSession session{3, false};
    BlackHoleSet set;
    Sight sight{set};
    Mouse& mouse = Mouse::Instance();

    void Frame(int x, int y, int buttons) {
        kit::SetMouse(x, y);
        kit::SetMouseButtons(buttons);
        sight.Update(mouse);
    }
};

TEST_F(SightTest, RightButtonPushesTheAimDeeperFromItsPress) {
    Frame(0, 0, MOUSE_INPUT_RIGHT);  // the press itself resets
    EXPECT_EQ(sight.zoom, 0);
    EXPECT_EQ(sight.grow, 0);
    // The press frame leaves the zoom at 0, and 49 held frames at 2 each bring it to 98; one more
    // reaches 100, where it stops. The grow values match zoom / 3 in whole numbers: 98 / 3 is 32
    // and 100 / 3 is 33.
    for (int i = 0; i < 49; ++i)
        Frame(0, 0, MOUSE_INPUT_RIGHT);
    EXPECT_EQ(sight.zoom, 98);
    EXPECT_EQ(sight.grow, 32);
    Frame(0, 0, MOUSE_INPUT_RIGHT);
    EXPECT_EQ(sight.zoom, 100);
    EXPECT_EQ(sight.grow, 33);
    Frame(0, 0, MOUSE_INPUT_RIGHT);
    EXPECT_EQ(sight.zoom, 100);

    Frame(0, 0, 0);  // released: the zoom stays
    EXPECT_EQ(sight.zoom, 100);
    Frame(0, 0, MOUSE_INPUT_RIGHT);  // a new press starts over at once
    EXPECT_EQ(sight.zoom, 0);
    EXPECT_EQ(sight.grow, 0);
}

TEST_F(SightTest, AimTrailsTheCursorByOneFrame) {
    Frame(120, 80, 0);
    EXPECT_EQ(set.aimX, 0);  // the position read by the previous draw
    Frame(300, 200, MOUSE_INPUT_LEFT);
    EXPECT_EQ(set.aimX, 120);
    EXPECT_EQ(set.aimY, 80);
    EXPECT_TRUE(sight.Clicked());
    EXPECT_EQ(set.slots[0].x, 120);  // the hole goes where the aim was
    Frame(300, 200, MOUSE_INPUT_LEFT);
    EXPECT_FALSE(sight.Clicked());  // held is not a new press
    EXPECT_EQ(set.placed, 1);
}

TEST_F(SightTest, LeftAndMiddleInOneFramePlaceWithTheOldStock) {
    set.capacity = 1;
    // A frame with no buttons brings the aim to the cursor and makes both buttons in the next
    // frame count as new presses.
    Frame(50, 50, 0);
    Frame(50, 50, MOUSE_INPUT_LEFT | MOUSE_INPUT_MIDDLE);
    EXPECT_EQ(set.placed, 1);
    EXPECT_EQ(set.capacity, 2);
}

TEST_F(SightTest, SightedPictureForOneFrame) {
    const int plain = sight.sightImage.source;
    ASSERT_EQ(plain, 0);
    kit::ClearTrace();
    sight.SetSighted();
    Frame(200, 200, 0);
    Frame(200, 200, 0);
    // One stretched draw is expected per frame, with the picture's handle as its fifth argument;
    // the mark set before the first frame must be gone by the second.
    const auto stretches = test::TraceOf("DrawExtendGraph");
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_EQ(stretches[0].args[4], sight.sightedImage.handle);
    EXPECT_EQ(stretches[1].args[4], sight.sightImage.handle);
}

// The handles drawn by `n` updates.
std::vector<int> Shown(Animation& chick, int n) {
    // Only the trace is cleared, not the chick's own count, so a later call carries on where the
    // last one stopped.
    kit::ClearTrace();
    for (int i = 0; i < n; ++i)
        chick.Update();
    std::vector<int> handles;
    for (const auto& draw : test::TraceOf("DrawGraph"))
        handles.push_back(int(draw.args[2]));
    return handles;
}

TEST(AnimationTest, FlapsAtTheIntervalAndFollowsItsChanges) {
    test::HeadlessSession session{1, false};
    const int frames[3] = {101, 102, 103};

    Animation chick(frames, 3, 2, 560, 380);
    EXPECT_EQ(Shown(chick, 7), (std::vector<int>{101, 101, 102, 102, 103, 103, 101}));

    // With a period of 0 the change is due before the first draw, so 102 comes first.
    Animation fast(frames, 3, 0, 0, 0);
    EXPECT_EQ(Shown(fast, 4), (std::vector<int>{102, 103, 101, 102}));

    // After 3 updates at period 10 the count is 3; a period of 3 is due now.
    Animation slowed(frames, 3, 10, 0, 0);
    Shown(slowed, 3);
    slowed.SetInterval(3);
    EXPECT_EQ(Shown(slowed, 1), (std::vector<int>{102}));
}

TEST(AnimationTest, TwelvePicturesAtTenFramesLoopInOneHundredTwentyFrames) {
    test::HeadlessSession session{1, false};
    int frames[12];
    for (int i = 0; i < 12; ++i)
        frames[i] = 200 + i;
    Animation chick(frames, 12, 10, 0, 0);
    // Index i shows 200 + i / 10 % 12, so 119 gives 211 and 120 is back at 200; 241 updates are
    // needed to reach index 240.
    const std::vector<int> shown = Shown(chick, 241);
    EXPECT_EQ(shown[119], 211);
    EXPECT_EQ(shown[120], 200);
    EXPECT_EQ(shown[240], 200);
    EXPECT_EQ(shown[10], 201);
}

}  // namespace
