/*
 * Checks pictures and the buttons built on them: hit testing, clicks, drawing arguments and who
 * frees an image handle. A button picks its normal or hover picture from the cursor position and
 * asks the mouse about presses. A picture either owns a handle loaded from a file or follows a
 * handle variable kept elsewhere. Results are read from the call trace, the count of live images
 * and, in one case, the pixels of the frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input/Mouse.h"
#include "tests/TestSupport.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace {

// The handles drawn by DrawGraph since the trace was last cleared.
std::vector<int> DrawnHandles() {
    std::vector<int> handles;
    for (const auto& entry : test::TraceOf("DrawGraph")) {
        handles.push_back(static_cast<int>(entry.args[2]));
    }
    return handles;
}

class ButtonTest : public ::testing::Test {
protected:
    // Must stay declared before the button: members are built in order and destroyed in reverse,
    // so the session is there both when the button loads its pictures and when it frees them.
    test::HeadlessSession session;
    Button button{"data\\game0.png", "data\\game1.png", 40, 60};
    Mouse& mouse = Mouse::Instance();

    void SetUp() override {
        ASSERT_GE(button.handle, 0);
        ASSERT_GE(button.hover.handle, 0);
        // Sizes above two keep the points one pixel inside opposite edges distinct in the edge
        // test.
        ASSERT_GT(button.width, 2);
        ASSERT_GT(button.height, 2);
        kit::ClearTrace();
    }
};

// Both comparisons are strict. A button at x 40 with a width of 10 would be hit from 41 to 49, but
// not at 40 or 50.
TEST_F(ButtonTest, EdgesOfTheRectangleAreOutside) {
    const int x = button.x;
    const int y = button.y;
    const int w = button.width;
    const int h = button.height;
    struct Case {
        int px, py;
        bool inside;
    } cases[] = {
        {x, y + 1, false},
        {x + 1, y + 1, true},
        {x + w - 1, y + h - 1, true},
        {x + w, y + 1, false},
        {x + 1, y, false},
        {x + 1, y + h, false},
        {x - 5, y - 5, false},
        {x + w / 2, y + h / 2, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(button.Contains(c.px, c.py), c.inside) << c.px << "," << c.py;
        kit::SetMouse(c.px, c.py);
        kit::ClearTrace();
        EXPECT_EQ(button.Update(mouse), c.inside);
        // Update draws exactly one picture: hover inside, normal outside.
        EXPECT_EQ(DrawnHandles(), std::vector<int>{c.inside ? button.hover.handle : button.handle});
    }
}

TEST_F(ButtonTest, ClickAsksTheMouseOnlyWhileTheCursorIsInside) {
    // A press made outside is not consumed by the button: sliding onto it
    // while still holding clicks it as soon as the cursor enters.
    kit::SetMouse(button.x - 10, button.y - 10);
    kit::SetMouseButtons(MOUSE_INPUT_LEFT);
    EXPECT_FALSE(button.IsClicked(mouse));
    EXPECT_FALSE(button.IsHeld(mouse));
    // The latch is still clear, so the button did not ask the mouse at all. Had it asked, the
    // press would have been used up before the cursor arrived.
    EXPECT_FALSE(mouse.pressLatch[0]);
    EXPECT_TRUE(DrawnHandles().empty());

    kit::SetMouse(button.x + 1, button.y + 1);
    // The first question inside takes the press, so the second gets false although the mouse
    // button is still down. IsHeld keeps reporting true.
    EXPECT_TRUE(button.IsClicked(mouse));
    EXPECT_FALSE(button.IsClicked(mouse));
    EXPECT_TRUE(button.IsHeld(mouse));
    // Each of the three questions drew the hover picture, so asking a button twice in one frame
    // also draws it twice.
    EXPECT_EQ(DrawnHandles(), std::vector<int>(3, button.hover.handle));

    kit::SetMouseButtons(0);
    EXPECT_FALSE(button.IsHeld(mouse));
    EXPECT_FALSE(button.IsClicked(mouse));
}

TEST(Image, MissingFileDrawsNothingAndCannotBeHit) {
    test::HeadlessSession session;
    Button button("data\\no-such-picture.png", "data\\no-such-either.png", 10, 10);
    EXPECT_EQ(button.handle, -1);
    EXPECT_EQ(button.width, 0);
    EXPECT_EQ(button.height, 0);
    // With a width of zero no x is both greater than 10 and less than 10 + 0, so the strict edge
    // rule already rules out a hit.
    EXPECT_FALSE(button.Contains(10, 10));
    EXPECT_FALSE(button.Contains(11, 11));
    kit::SetMouse(10, 10);
    ClearDrawScreen();
    EXPECT_FALSE(button.Update(Mouse::Instance()));
    // Every seventh pixel in both directions is sampled, and the assertion stops at the first one
    // that is not black.
    for (int y = 0; y < kit::FrameHeight(); y += 7) {
        for (int x = 0; x < kit::FrameWidth(); x += 7)
            ASSERT_EQ(kit::FramePixel(x, y), 0u);
    }
}

TEST(Image, BorrowedHandleIsFollowedButItsSizeIsKept) {
    test::HeadlessSession session;
    int small = kit::MakeImageFromPixels(std::vector<uint32_t>(4 * 2, 0xFFFFFFFFu), 4, 2);
    int large = kit::MakeImageFromPixels(std::vector<uint32_t>(8 * 8, 0xFFFF0000u), 8, 8);
    int held = small;
    // The picture keeps the address of the variable and reads it when drawing, so the variable
    // must outlive the picture. The size is read once, here, and remains 4 by 2 even when the 8 by
    // 8 image is drawn.
    Image picture(&held, 5, 6);
    EXPECT_EQ(picture.width, 4);
    EXPECT_EQ(picture.height, 2);
    held = large;
    kit::ClearTrace();
    picture.Draw();
    EXPECT_EQ(DrawnHandles(), std::vector<int>{large});
    EXPECT_EQ(picture.width, 4);

    // Another source draws nothing at all.
    picture.source = 2;
    kit::ClearTrace();
    picture.Draw();
    picture.DrawRotated(1.0, 0.0);
    picture.DrawGrown(3);
    EXPECT_TRUE(test::TraceOps().empty());

    // A borrowed handle belongs to its owner.
    const int live = kit::LiveImageCount();
    { Image other(&held, 0, 0); }
    EXPECT_EQ(kit::LiveImageCount(), live);
    // The pictures only borrowed these handles, so the test has to free them itself.
    DeleteGraph(small);
    DeleteGraph(large);
}

TEST(Image, PlacementAndDrawingArguments) {
    test::HeadlessSession session;
    int handle = kit::MakeImageFromPixels(std::vector<uint32_t>(5 * 3, 0xFFFFFFFFu), 5, 3);
    Image picture(&handle, 0, 0);
    picture.SetCenter(100, 50);
    EXPECT_EQ(picture.x, 98);  // 5 / 2 truncates to 2
    EXPECT_EQ(picture.y, 49);
    kit::ClearTrace();
    picture.DrawGrown(4);
    picture.DrawRotated(2.5, 0.75);
    const auto grown = test::TraceOf("DrawExtendGraph");
    ASSERT_EQ(grown.size(), 1u);
    // Growing by 4 moves every side out by that much: left 98 - 4 = 94, top 49 - 4 = 45, right 98
    // + 5 + 4 = 107, bottom 49 + 3 + 4 = 56.
    EXPECT_EQ(grown[0].args, (std::vector<double>{94, 45, 107, 56, double(handle), 1}));
    const auto rotated = test::TraceOf("DrawRotaGraph");
    ASSERT_EQ(rotated.size(), 1u);
    // DrawRotaGraph takes its position as the centre of the picture, so the x and y that mark the
    // top left corner in DrawGrown mark the centre here.
    EXPECT_EQ(rotated[0].args, (std::vector<double>{98, 49, 2.5, 0.75, double(handle), 1, 0}));
    DeleteGraph(handle);
}

TEST(Image, OwnedHandleIsFreedOnceWhenMoved) {
    test::HeadlessSession session;
    const int before = kit::LiveImageCount();
    {
        Image first("data\\game0.png", 0, 0);
        ASSERT_GE(first.handle, 0);
        // The handle passes through both move construction and move assignment. A source left at
        // -1 has nothing to free, so one image stays alive inside the block and the three
        // destructors release it once.
        Image second(std::move(first));
        Image third;
        third = std::move(second);
        EXPECT_EQ(first.handle, -1);
        EXPECT_EQ(kit::LiveImageCount(), before + 1);
    }
    EXPECT_EQ(kit::LiveImageCount(), before);
}

}  // namespace
