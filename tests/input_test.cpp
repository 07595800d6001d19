/*
 * Drives the Key and Mouse singletons from simulated device state and checks how they turn held
 * state into one-time press and release reports. A test sets the state through kit, then queries,
 * and the next query sees the change with no frame step between. Asking is what moves the latches,
 * so the number and order of queries matter as much as the state itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input/Key.h"
#include "input/Mouse.h"
#include "tests/TestSupport.h"

namespace {

struct EdgeCase {
    const char* name;
    // Must be as long as reported: one query is made per entry and the two sequences are compared
    // whole.
    std::vector<bool> held;  // the key's state at each query
    std::vector<bool> reported;
};

// Each query sees the state given for it; two equal states in a row stand for
// two queries made while nothing changed (the same frame, or a held key).
TEST(Input, PressIsReportedOnceToTheFirstQueryThatSeesItDown) {
    const EdgeCase cases[] = {
        {"one press, asked three times", {true, true, true}, {true, false, false}},
        {"re-armed by a query that sees it up", {true, false, true}, {true, false, true}},
        {"held, then let go", {true, true, false, false}, {true, false, false, false}},
        {"starts up", {false, false, true}, {false, false, true}},
    };
    test::HeadlessSession session;
    for (const auto& c : cases) {
        // The rows share one session and the same singletons, so a latch left set by a row ending
        // in "down" would swallow the next row's first press.
        test::ResetInputLatches();
        std::vector<bool> keyResults;
        std::vector<bool> mouseResults;
        for (bool down : c.held) {
            kit::SetKey(KEY_INPUT_ESCAPE, down);
            // The setter takes a bit mask that replaces the earlier one, so 0 lets go; the query
            // below takes a button index, 0 for left.
            kit::SetMouseButtons(down ? MOUSE_INPUT_LEFT : 0);
            keyResults.push_back(Key::Instance().IsPressed(KEY_INPUT_ESCAPE));
            mouseResults.push_back(Mouse::Instance().IsPressed(0));
        }
        EXPECT_EQ(keyResults, c.reported) << c.name;
        EXPECT_EQ(mouseResults, c.reported) << c.name;
    }
}

TEST(Input, ReleaseIsReportedOnlyAfterAQuerySawItDown) {
    const EdgeCase cases[] = {
        {"down, then up", {true, false, false}, {false, true, false}},
        {"never seen down", {false, false}, {false, false}},
        {"two presses", {true, false, true, false}, {false, true, false, true}},
    };
    test::HeadlessSession session;
    for (const auto& c : cases) {
        test::ResetInputLatches();
        std::vector<bool> keyResults;
        std::vector<bool> mouseResults;
        // For {true, false, false} the first query returns false but arms the release, the second
        // reports it, and the third finds it already spent.
        for (bool down : c.held) {
            kit::SetKey(KEY_INPUT_SPACE, down);
            kit::SetMouseButtons(down ? MOUSE_INPUT_RIGHT : 0);
            keyResults.push_back(Key::Instance().IsReleased(KEY_INPUT_SPACE));
            mouseResults.push_back(Mouse::Instance().IsReleased(1));
        }
        EXPECT_EQ(keyResults, c.reported) << c.name;
        EXPECT_EQ(mouseResults, c.reported) << c.name;
    }
}

TEST(Input, PressAndReleaseLatchesAreSeparatePerCode) {
    test::HeadlessSession session;
    Key& key = Key::Instance();
    kit::SetKey(KEY_INPUT_ESCAPE, true);
    kit::SetKey(KEY_INPUT_RETURN, true);
    EXPECT_TRUE(key.IsPressed(KEY_INPUT_ESCAPE));
    // Another code has its own latch, and so has the release of the same one.
    EXPECT_TRUE(key.IsPressed(KEY_INPUT_RETURN));
    // Needed although it returns false: this query sees Escape down, which arms the release
    // expected after the key goes up.
    EXPECT_FALSE(key.IsReleased(KEY_INPUT_ESCAPE));
    kit::SetKey(KEY_INPUT_ESCAPE, false);
    EXPECT_TRUE(key.IsReleased(KEY_INPUT_ESCAPE));
    // Return is still held but its press was already reported; IsDown below ignores that latch.
    EXPECT_FALSE(key.IsPressed(KEY_INPUT_RETURN));
    EXPECT_TRUE(key.IsDown(KEY_INPUT_RETURN));
    EXPECT_FALSE(key.IsDown(KEY_INPUT_ESCAPE));
}

TEST(Input, MouseButtonsFollowTheirBits) {
    test::HeadlessSession session;
    Mouse& mouse = Mouse::Instance();
    for (int button = 0; button < 5; ++button) {
        kit::SetMouseButtons(1 << button);
        for (int other = 0; other < 5; ++other) {
            EXPECT_EQ(mouse.IsDown(other), other == button) << button << " " << other;
        }
    }
    // Buttons 0 to 4 are all held, so an index clamped into that range would wrongly read as down.
    kit::SetMouseButtons(0x1F);
    EXPECT_FALSE(mouse.IsDown(5));
    EXPECT_FALSE(mouse.IsDown(-1));
    EXPECT_FALSE(mouse.IsPressed(5));
    EXPECT_FALSE(mouse.IsReleased(-1));
}

TEST(Input, KeyCodesOutsideTheTableAreNeverDown) {
    test::HeadlessSession session;
    // With every key down, a code wrapped into the table would show: 256 masked to eight bits is
    // 0, and -1 is 255.
    for (int code = 0; code < 256; ++code)
        kit::SetKey(code, true);
    Key& key = Key::Instance();
    for (int code : {-1, 256, 1000, -100000}) {
        EXPECT_FALSE(key.IsDown(code)) << code;
        EXPECT_FALSE(key.IsPressed(code)) << code;
        EXPECT_FALSE(key.IsReleased(code)) << code;
    }
    EXPECT_TRUE(key.IsDown(255));
    EXPECT_TRUE(key.IsDown(0));
}

TEST(Input, MouseInstanceShowsTheCursorAndSetVisibleFollows) {
    test::HeadlessSession session;
    Mouse& mouse = Mouse::Instance();
    mouse.SetVisible(false);
    EXPECT_FALSE(kit::CursorVisible());
    mouse.SetVisible(true);
    EXPECT_TRUE(kit::CursorVisible());
    mouse.SetPoint(123, 45);
    int x = 0;
    int y = 0;
    mouse.GetPoint(&x, &y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
}

}  // namespace
