// The kit's session, clock, chance, input, text and trace, headless; and the
// pure pieces behind the window: the frame mapping, the key map and pacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "platform/FrameClock.h"
#include "platform/FrameMapping.h"
#include "platform/FramePacer.h"
#include "platform/Headless.h"
#include "platform/KeyMap.h"
#include "platform/Kit.h"
#include "platform/TapLatch.h"
#include "tests/TestPlatform.h"
#include "tests/TestSupport.h"

namespace {

class KitSession : public ::testing::Test {
protected:
    void SetUp() override {
        kit::ResetForTests();
        kit::UseHeadless(true);
    }
    void TearDown() override { kit::ResetForTests(); }
};

std::vector<int> Draws(int count, int max) {
    std::vector<int> values;
    values.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        values.push_back(GetRand(max));
    return values;
}

TEST_F(KitSession, RandomRangeAndSeeds) {
    kit::SetRandomSeed(7);
    ASSERT_EQ(DxLib_Init(), 0);
    const std::vector<int> first = Draws(50, 1000000);
    EXPECT_EQ(GetRand(0), 0);
    EXPECT_EQ(GetRand(-5), 0);
    int counts[10] = {};
    for (int i = 0; i < 20000; ++i) {
        const int v = GetRand(9);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 9);
        ++counts[v];
    }
    for (int c : counts)
        EXPECT_NEAR(c, 2000, 250);
    for (int i = 0; i < 1000; ++i) {
        const int v = GetRand(2147483647);
        ASSERT_GE(v, 0);
    }
    DxLib_End();

    // The same seed gives the same numbers in a new session; another seed not.
    kit::SetRandomSeed(7);
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(Draws(50, 1000000), first);
    DxLib_End();
    kit::SetRandomSeed(8);
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_NE(Draws(50, 1000000), first);
    DxLib_End();
    // Without a seed a headless session still repeats itself.
    kit::SetRandomSeed(-1);
    ASSERT_EQ(DxLib_Init(), 0);
    const std::vector<int> unseeded = Draws(20, 99);
    kit::ResetForTests();
    kit::UseHeadless(true);
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(Draws(20, 99), unseeded);
}

TEST_F(KitSession, InitFailsWithoutVideoAndTheKitStaysUsable) {
    // Set-up calls before DxLib_Init only store their values.
    EXPECT_EQ(SetWindowIconID(103), 0);
    EXPECT_EQ(SetMainWindowText("Nightglaze"), 0);
    EXPECT_EQ(SetGraphMode(640, 480, 32, 60), 0);
    EXPECT_EQ(ChangeWindowMode(TRUE), 0);
    EXPECT_EQ(SetOutApplicationLogValidFlag(FALSE), 0);
    // A video driver that does not exist: SDL cannot start video.
    kit::UseHeadless(false);
    {
        test::ScopedEnv driver("SDL_VIDEODRIVER", "no-such-video-driver");
        EXPECT_EQ(DxLib_Init(), -1);
    }
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(LoadGraph("data\\star.png"), -1);
    EXPECT_EQ(DxLib_End(), -1);
    kit::UseHeadless(true);
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(kit::FrameWidth(), 640);
}

TEST_F(KitSession, VirtualClockFollowsTheFlips) {
    ASSERT_EQ(DxLib_Init(), 0);
    const int expected[][2] = {{0, 0},    {1, 16},    {2, 33},    {3, 50},
                               {59, 983}, {60, 1000}, {61, 1016}, {180 * 60, 180000}};
    int flips = 0;
    for (const auto& [count, ms] : expected) {
        while (flips < count) {
            ScreenFlip();
            ++flips;
        }
        EXPECT_EQ(kit::FlipCount(), count);
        EXPECT_EQ(GetNowCount(), ms) << count;
    }
}

// The work done between frames is timed from the flip that began the frame;
// a new session knows no frame until its first flip.
TEST_F(KitSession, EachFlipBeginsTheFramesWork) {
    kit::FrameClock::Instance().workBegan = 1;
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(kit::FrameClock::Instance().workBegan, 0u);
    uint64_t previous = 0;
    for (int flip = 0; flip < 3; ++flip) {
        ScreenFlip();
        const uint64_t began = kit::FrameClock::Instance().workBegan;
        EXPECT_NE(began, 0u) << flip;
        EXPECT_GE(began, previous) << flip;
        previous = began;
        kit::FrameClock::Instance().workBegan = 0;
    }
}

TEST_F(KitSession, CloseRequestLatches) {
    ASSERT_EQ(DxLib_Init(), 0);
    std::vector<int> hookFrames;
    kit::SetFrameHook([&](int frame) {
        hookFrames.push_back(frame);
        if (frame == 2)
            kit::RequestClose();
    });
    int answers[5];
    for (int& answer : answers) {
        answer = ProcessMessage();
        ScreenFlip();
    }
    EXPECT_EQ(answers[0], 0);
    EXPECT_EQ(answers[1], 0);
    // The hook runs before the call answers, so the close is seen at once.
    EXPECT_NE(answers[2], 0);
    EXPECT_NE(answers[3], 0);
    EXPECT_NE(answers[4], 0);
    EXPECT_EQ(hookFrames, (std::vector<int>{0, 1, 2, 3, 4}));
    // A new session starts open.
    DxLib_End();
    kit::SetFrameHook(nullptr);
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
}

TEST_F(KitSession, ScriptedInputReachesTheGame) {
    ASSERT_EQ(DxLib_Init(), 0);
    kit::SetKey(KEY_INPUT_ESCAPE, true);
    kit::SetKey(KEY_INPUT_SPACE, true);
    kit::SetMouse(123, 456);
    kit::SetMouseButtons(MOUSE_INPUT_LEFT | MOUSE_INPUT_MIDDLE);
    char keys[256];
    std::memset(keys, 7, sizeof keys);
    ASSERT_EQ(GetHitKeyStateAll(keys), 0);
    for (int code = 0; code < 256; ++code) {
        const bool held = code == KEY_INPUT_ESCAPE || code == KEY_INPUT_SPACE;
        ASSERT_EQ(keys[code], held ? 1 : 0) << code;
    }
    int x = 0;
    int y = 0;
    GetMousePoint(&x, &y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 456);
    EXPECT_EQ(GetMouseInput(), MOUSE_INPUT_LEFT | MOUSE_INPUT_MIDDLE);
    // The game moves the cursor itself and reads it back.
    SetMousePoint(320, 240);
    GetMousePoint(&x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    kit::ReleaseAllInput();
    GetHitKeyStateAll(keys);
    EXPECT_EQ(keys[KEY_INPUT_ESCAPE], 0);
    EXPECT_EQ(GetMouseInput(), 0);
    SetMouseDispFlag(FALSE);
    EXPECT_FALSE(kit::CursorVisible());
    SetMouseDispFlag(TRUE);
    EXPECT_TRUE(kit::CursorVisible());
}

TEST_F(KitSession, TraceRecordsCallsWithTheirArguments) {
    kit::EnableTrace(true);
    ASSERT_EQ(DxLib_Init(), 0);
    const int missing = LoadGraph("data\\none.png");
    ScreenFlip();
    const int screen = MakeScreen(64, 32, FALSE);
    DrawRotaGraph(10, 20, 0.5, 1.25, screen, TRUE, FALSE);
    DrawFormatString(5, 6, GetColor(255, 255, 0), "%d:%02d", 2, 7);
    ASSERT_GE(kit::Trace().size(), 5u);
    const kit::TraceEntry& load = kit::Trace()[0];
    EXPECT_EQ(load.op, "LoadGraph");
    EXPECT_EQ(load.text, "data\\none.png");
    EXPECT_EQ(load.args, std::vector<double>{double(missing)});
    EXPECT_EQ(kit::Trace()[1].op, "ScreenFlip");
    EXPECT_EQ(kit::Trace()[1].frame, 0);
    const kit::TraceEntry& make = kit::Trace()[2];
    EXPECT_EQ(make.op, "MakeScreen");
    EXPECT_EQ(make.args, (std::vector<double>{64, 32, 0, double(screen)}));
    const kit::TraceEntry& rota = kit::Trace()[3];
    EXPECT_EQ(rota.op, "DrawRotaGraph");
    EXPECT_EQ(rota.args, (std::vector<double>{10, 20, 0.5, 1.25, double(screen), 1, 0}));
    EXPECT_EQ(rota.frame, 1);
    const kit::TraceEntry& text = kit::Trace()[4];
    EXPECT_EQ(text.op, "DrawFormatString");
    EXPECT_EQ(text.text, "2:07");
    EXPECT_EQ(text.args, (std::vector<double>{5, 6, double(0xFFFF00)}));
    kit::ClearTrace();
    EXPECT_TRUE(kit::Trace().empty());
    kit::EnableTrace(false);
    DrawPixel(1, 1, 0);
    EXPECT_TRUE(kit::Trace().empty());
}

TEST_F(KitSession, HandlesAreFreedByDeleteEndAndReset) {
    ASSERT_EQ(DxLib_Init(), 0);
    const int before = kit::LiveImageCount();
    for (int visit = 0; visit < 1000; ++visit) {
        const int screen = MakeScreen(640, 480, FALSE);
        ASSERT_GE(screen, 0);
        GetDrawScreenGraph(0, 0, 640, 480, screen, TRUE);
        ASSERT_EQ(DeleteGraph(screen), 0);
    }
    EXPECT_EQ(kit::LiveImageCount(), before);
    MakeScreen(8, 8, TRUE);
    MakeScreen(8, 8, FALSE);
    EXPECT_EQ(kit::LiveImageCount(), before + 2);
    DxLib_End();
    EXPECT_EQ(kit::LiveImageCount(), 0);
    // Nothing works between sessions, and a new session starts clean.
    EXPECT_EQ(MakeScreen(8, 8, FALSE), -1);
    EXPECT_EQ(ProcessMessage(), -1);
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(kit::LiveImageCount(), 0);
    EXPECT_EQ(kit::FlipCount(), 0);
    EXPECT_EQ(kit::FramePixel(0, 0), 0u);
}

TEST_F(KitSession, TextIsMeasuredAndDrawnInItsColour) {
    if (!test::os::FontStandInsAreTheBuilds())
        GTEST_SKIP() << "the stand-in face comes from the system's fonts, not the build's";
    ASSERT_EQ(DxLib_Init(), 0);
    // A face that does not exist: a Japanese-capable face stands in. The
    // tests' fontconfig configuration always has one (Klee One).
    ChangeFont("no face of this name", 0);
    const char* text = "おしまい!!";
    const int whole = GetDrawStringWidth(text, int(std::strlen(text)));
    ASSERT_GT(whole, 40) << kit::CurrentFontFile();
    EXPECT_EQ(GetDrawFormatStringWidth("%s", text), whole);
    // Part of the bytes measures part of the text; a cut through a character
    // leaves that character out.
    const int first = GetDrawStringWidth(text, 3);
    EXPECT_GT(first, 0);
    EXPECT_LT(first, whole);
    EXPECT_EQ(GetDrawStringWidth(text, 4), first);
    EXPECT_EQ(GetDrawStringWidth("", 0), 0);

    // The colour is told by its hue, at any coverage: a thin face's
    // antialiased strokes may never cover a pixel whole, but every pixel
    // they touch is yellow (red equal to green, no blue) and none is of
    // another hue.
    DrawString(100, 100, text, GetColor(255, 255, 0));
    int yellow = 0;
    int other = 0;
    for (int y = 90; y < 140; ++y) {
        for (int x = 90; x < 100 + whole + 10; ++x) {
            const uint32_t p = kit::FramePixel(x, y);
            if (p == 0)
                continue;
            if (x < 100 || y < 100) {
                ADD_FAILURE() << "ink before the text's corner at " << x << "," << y;
            }
            const uint32_t red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
            if (red == green && blue == 0)
                ++yellow;
            else
                ++other;
        }
    }
    EXPECT_GT(yellow, 100);
    EXPECT_EQ(other, 0);
}

TEST_F(KitSession, PrivateFontIsChosenByItsJapaneseFamilyName) {
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(AddFontResourceExA("data\\no such font.ttf", FR_PRIVATE, nullptr), 0);
    EXPECT_EQ(RemoveFontResourceExA("data\\no such font.ttf", FR_PRIVATE, nullptr), 0);
    ChangeFont("しねきゃぷしょん", 0);
    const std::string before = kit::CurrentFontFile();
    EXPECT_EQ(before.find("cinecaption227"), std::string::npos);
    if (AddFontResourceExA("data\\cinecaption227.ttf", FR_PRIVATE, nullptr) == 0) {
        GTEST_SKIP() << "the generated font is not in data/";
    }
    // Registered after the face was chosen, the file is found all the same.
    const std::string chosen = kit::CurrentFontFile();
    EXPECT_NE(chosen.find("cinecaption227.ttf"), std::string::npos) << chosen;
    EXPECT_GT(GetDrawStringWidth("ちょくせん", 15), 0);
    // Chosen anew, the face is opened at once, not with the first text drawn
    // (which would be a frame of play).
    ChangeFont("no face of this name", 0);
    ChangeFont("しねきゃぷしょん", 0);
    EXPECT_NE(kit::OpenFontFile().find("cinecaption227.ttf"), std::string::npos);
    EXPECT_EQ(RemoveFontResourceExA("data\\cinecaption227.ttf", FR_PRIVATE, nullptr), 1);
    EXPECT_EQ(kit::CurrentFontFile().find("cinecaption227"), std::string::npos);
}

TEST_F(KitSession, FontSizeScalesTheTextAndGoesBackToTheDefault) {
    ASSERT_EQ(DxLib_Init(), 0);
    ChangeFont("no face of this name", 0);
    const char* text = "せってい";
    const int normal = GetDrawStringWidth(text, int(std::strlen(text)));
    if (normal == 0)
        GTEST_SKIP() << "no Japanese font on this machine";
    // Four kana are about four ems wide whatever the face.
    EXPECT_NEAR(normal, 4 * 16, 8);
    SetFontSize(32);
    const int large = GetDrawStringWidth(text, int(std::strlen(text)));
    EXPECT_NEAR(large, 2 * normal, 4);
    // Drawn at the new size: its ink reaches below the default line height.
    DrawString(0, 0, text, GetColor(255, 255, 255));
    int inkBelow = 0;
    for (int y = 24; y < 44; ++y) {
        for (int x = 0; x < large; ++x)
            inkBelow += kit::FramePixel(x, y) != 0;
    }
    EXPECT_GT(inkBelow, 20);
    SetFontSize(-1);
    EXPECT_EQ(GetDrawStringWidth(text, int(std::strlen(text))), normal);
    SetFontSize(24);
    kit::ResetForTests();
    kit::UseHeadless(true);
    ASSERT_EQ(DxLib_Init(), 0);
    ChangeFont("no face of this name", 0);
    EXPECT_EQ(GetDrawStringWidth(text, int(std::strlen(text))), normal) << "reset keeps no size";
}

TEST(KitFrameMapping, LetterboxForWindowSizesAndScales) {
    struct Case {
        int windowW, windowH, outputW, outputH;
        int x, y, w, h, whole;
    };
    const Case cases[] = {
        {640, 480, 640, 480, 0, 0, 640, 480, 1},          // the frame's own size
        {1280, 720, 1280, 720, 160, 0, 960, 720, 1},      // wide: bars left and right
        {800, 800, 800, 800, 0, 100, 800, 600, 1},        // tall: bars above and below
        {640, 480, 1280, 960, 0, 0, 1280, 960, 2},        // high DPI, twice the pixels
        {1280, 720, 2560, 1440, 320, 0, 1920, 1440, 3},   // high DPI and wide
        {321, 240, 321, 240, 0, 0, 320, 240, 1},          // odd spare pixel, smaller than 1x
        {1280, 960, 1280, 960, 0, 0, 1280, 960, 2},       // exactly twice: no smoothing left
        {1920, 1080, 1920, 1080, 240, 0, 1440, 1080, 2},  // 2.25 times: 2 whole, then smooth
        {3840, 2160, 3840, 2160, 480, 0, 2880, 2160, 4},  // 4.5 times
        {1919, 1439, 1919, 1439, 0, 0, 1919, 1439, 2},    // just short of 3 times
    };
    for (const Case& c : cases) {
        const kit::FrameMapping m(640, 480, c.windowW, c.windowH, c.outputW, c.outputH);
        EXPECT_EQ(m.rectX, c.x) << c.windowW << "x" << c.windowH;
        EXPECT_EQ(m.rectY, c.y) << c.windowW << "x" << c.windowH;
        EXPECT_EQ(m.rectWidth, c.w) << c.windowW << "x" << c.windowH;
        EXPECT_EQ(m.rectHeight, c.h) << c.windowW << "x" << c.windowH;
        EXPECT_EQ(m.wholeScale, c.whole) << c.windowW << "x" << c.windowH;
    }
}

TEST(KitFrameMapping, MousePositionsInFramePixels) {
    struct Case {
        int windowW, windowH, outputW, outputH;
        int mouseX, mouseY, frameX, frameY;
    };
    const Case cases[] = {
        {640, 480, 640, 480, 100, 200, 100, 200},    {1280, 960, 1280, 960, 201, 401, 100, 200},
        {1280, 720, 1280, 720, 160, 0, 0, 0},         // the frame's corner
        {1280, 720, 1280, 720, 1119, 719, 639, 479},  // the opposite corner
        {1280, 720, 1280, 720, 50, 300, 0, 200},      // on the left bar: clamped
        {1280, 720, 1280, 720, 1250, 300, 639, 200},  // on the right bar
        {800, 800, 800, 800, 400, 20, 320, 0},        // on the top bar
        {800, 800, 800, 800, 400, 790, 320, 479},     // on the bottom bar
        {640, 480, 1280, 960, 320, 240, 320, 240},    // high DPI: window units
        {1280, 720, 2560, 1440, 640, 360, 320, 240},  // high DPI and wide
        {640, 480, 640, 480, -50, 9999, 0, 479},      // outside the window
    };
    for (const Case& c : cases) {
        const kit::FrameMapping m(640, 480, c.windowW, c.windowH, c.outputW, c.outputH);
        const kit::FramePoint p = m.ToFrame(c.mouseX, c.mouseY);
        EXPECT_EQ(p.x, c.frameX) << c.windowW << "x" << c.windowH << " at " << c.mouseX;
        EXPECT_EQ(p.y, c.frameY) << c.windowW << "x" << c.windowH << " at " << c.mouseY;
    }
    // A frame pixel warped to the window comes back as the same pixel.
    for (const auto& [ww, wh, ow, oh] :
         {std::array<int, 4>{640, 480, 640, 480}, std::array<int, 4>{1280, 720, 2560, 1440},
          std::array<int, 4>{700, 1000, 700, 1000}, std::array<int, 4>{500, 300, 500, 300}}) {
        const kit::FrameMapping m(640, 480, ww, wh, ow, oh);
        for (const auto& [fx, fy] :
             {std::pair{0, 0}, std::pair{320, 240}, std::pair{639, 479}, std::pair{17, 401}}) {
            const kit::FramePoint w = m.ToWindow(fx, fy);
            const kit::FramePoint back = m.ToFrame(w.x, w.y);
            // A window smaller than the frame cannot tell neighbours apart.
            const int slack = ww < 640 ? 2 : 0;
            EXPECT_NEAR(back.x, fx, slack) << ww << "x" << wh;
            EXPECT_NEAR(back.y, fy, slack) << ww << "x" << wh;
        }
    }
}

TEST(KitFrameMapping, FirstWindowSizeFollowsTheDisplayScale) {
    struct Case {
        int dpi, roomW, roomH;
        int w, h;
    };
    const Case cases[] = {
        {96, 1900, 1000, 640, 480},    // the plain display: the frame's size
        {120, 1900, 1000, 800, 600},   // 125 %
        {144, 1900, 1000, 960, 720},   // 150 %
        {168, 1900, 1000, 1120, 840},  // 175 %
        {192, 3800, 2000, 1280, 960},  // 200 %: twice, crisp
        {192, 1900, 900, 1200, 900},   // too tall for the room: shrunk, shape kept
        {192, 1000, 1500, 1000, 750},  // too wide for the room
        {144, 500, 400, 640, 480},     // a room smaller than the frame: the frame
        {144, 0, 0, 960, 720},         // no room known: the scale alone
        {72, 1900, 1000, 640, 480},    // coarser than plain: never below the frame
    };
    for (const Case& c : cases) {
        const kit::WindowExtent e = kit::FirstWindowExtent(640, 480, c.dpi, c.roomW, c.roomH);
        EXPECT_EQ(e.width, c.w) << c.dpi << " dpi in " << c.roomW << "x" << c.roomH;
        EXPECT_EQ(e.height, c.h) << c.dpi << " dpi in " << c.roomW << "x" << c.roomH;
    }
}

TEST_F(KitSession, QuickClicksAndKeyTapsLastUntilTheNextPump) {
    ASSERT_EQ(DxLib_Init(), 0);
    char keys[256];
    auto keyHeld = [&](int code) {
        GetHitKeyStateAll(keys);
        return keys[code] == 1;
    };
    // A click and a key tap whose down and up both come before one
    // ProcessMessage: held for the rest of that frame, however often asked.
    kit::QueueMouseButton(MOUSE_INPUT_LEFT, true);
    kit::QueueMouseButton(MOUSE_INPUT_LEFT, false);
    kit::QueueKey(KEY_INPUT_SPACE, true);
    kit::QueueKey(KEY_INPUT_SPACE, false);
    EXPECT_EQ(GetMouseInput(), 0);  // not before the pump that reads them
    ProcessMessage();
    EXPECT_EQ(GetMouseInput(), MOUSE_INPUT_LEFT);
    EXPECT_EQ(GetMouseInput(), MOUSE_INPUT_LEFT);
    EXPECT_TRUE(keyHeld(KEY_INPUT_SPACE));
    EXPECT_TRUE(keyHeld(KEY_INPUT_SPACE));
    EXPECT_FALSE(keyHeld(KEY_INPUT_ESCAPE));
    ScreenFlip();
    ProcessMessage();
    EXPECT_EQ(GetMouseInput(), 0);
    EXPECT_FALSE(keyHeld(KEY_INPUT_SPACE));

    // A button held over several frames reads as before: held from its down
    // to its up, and not a frame longer.
    kit::QueueMouseButton(MOUSE_INPUT_RIGHT, true);
    ProcessMessage();
    EXPECT_EQ(GetMouseInput(), MOUSE_INPUT_RIGHT);
    ProcessMessage();
    EXPECT_EQ(GetMouseInput(), MOUSE_INPUT_RIGHT);
    kit::QueueMouseButton(MOUSE_INPUT_RIGHT, false);
    ProcessMessage();
    EXPECT_EQ(GetMouseInput(), 0);

    // Events queued by the frame hook are read by the same pump.
    const int second = kit::FlipCount() + 1;
    kit::SetFrameHook([second](int frame) {
        if (frame == second) {
            kit::QueueMouseButton(MOUSE_INPUT_MIDDLE, true);
            kit::QueueMouseButton(MOUSE_INPUT_MIDDLE, false);
        }
    });
    std::vector<int> seen;
    for (int frame = 0; frame < 4; ++frame) {
        ProcessMessage();
        seen.push_back(GetMouseInput());
        ScreenFlip();
    }
    EXPECT_EQ(seen, (std::vector<int>{0, MOUSE_INPUT_MIDDLE, 0, 0}));
    kit::SetFrameHook(nullptr);
}

TEST(KitTapLatch, PressesThatComeAndGoWithinOnePump) {
    using Kind = kit::InputEvent::Kind;
    const int left = MOUSE_INPUT_LEFT;
    const int right = MOUSE_INPUT_RIGHT;
    struct Case {
        const char* name;
        std::vector<kit::InputEvent> events;
        int tapped;  // buttons reported beyond those held
    };
    const Case cases[] = {
        {"click", {{Kind::ButtonDown, left}, {Kind::ButtonUp, left}}, left},
        {"press only", {{Kind::ButtonDown, left}}, 0},
        {"release of a held button", {{Kind::ButtonUp, left}}, 0},
        {"click and press again",
         {{Kind::ButtonDown, left}, {Kind::ButtonUp, left}, {Kind::ButtonDown, left}},
         left},
        {"release, then a click",
         {{Kind::ButtonUp, left}, {Kind::ButtonDown, left}, {Kind::ButtonUp, left}},
         left},
        {"one clicked, one pressed",
         {{Kind::ButtonDown, left}, {Kind::ButtonDown, right}, {Kind::ButtonUp, left}},
         left},
        {"two clicks",
         {{Kind::ButtonDown, right},
          {Kind::ButtonUp, right},
          {Kind::ButtonDown, left},
          {Kind::ButtonUp, left}},
         left | right},
        {"up of another button", {{Kind::ButtonDown, left}, {Kind::ButtonUp, right}}, 0},
    };
    kit::TapLatch latch;
    for (const Case& c : cases) {
        latch.BeginPump();
        for (const kit::InputEvent& event : c.events)
            latch.Feed(event);
        EXPECT_EQ(latch.Buttons(0), c.tapped) << c.name;
        EXPECT_EQ(latch.Buttons(right), c.tapped | right) << c.name;
    }
    // The next pump starts afresh.
    latch.BeginPump();
    EXPECT_EQ(latch.Buttons(0), 0);

    // Keys alike; codes outside the key table are ignored.
    latch.Feed({Kind::KeyDown, KEY_INPUT_Z});
    latch.Feed({Kind::KeyUp, KEY_INPUT_Z});
    latch.Feed({Kind::KeyDown, KEY_INPUT_X});
    latch.Feed({Kind::KeyUp, KEY_INPUT_C});
    latch.Feed({Kind::KeyDown, 300});
    latch.Feed({Kind::KeyUp, 300});
    latch.Feed({Kind::KeyDown, -1});
    latch.Feed({Kind::KeyUp, -1});
    char keys[256] = {};
    latch.AddKeys(keys);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(keys[code], code == KEY_INPUT_Z ? 1 : 0) << code;
    latch.BeginPump();
    std::fill(std::begin(keys), std::end(keys), 0);
    latch.AddKeys(keys);
    EXPECT_EQ(std::count(std::begin(keys), std::end(keys), 1), 0);
}

TEST(KitKeyMap, UsageIdsToKeyCodes) {
    // USB usage ids, which are the window system's scancodes.
    const std::pair<int, int> cases[] = {
        {41, KEY_INPUT_ESCAPE},
        {4, KEY_INPUT_A},
        {29, KEY_INPUT_Z},
        {20, KEY_INPUT_Q},
        {16, KEY_INPUT_M},
        {30, KEY_INPUT_1},
        {38, KEY_INPUT_9},
        {39, KEY_INPUT_0},
        {40, KEY_INPUT_RETURN},
        {44, KEY_INPUT_SPACE},
        {79, KEY_INPUT_RIGHT},
        {80, KEY_INPUT_LEFT},
        {81, KEY_INPUT_DOWN},
        {82, KEY_INPUT_UP},
        {58, KEY_INPUT_F1},
        {68, KEY_INPUT_F11},
        {225, KEY_INPUT_LSHIFT},
        {0, -1},
        {1000, -1},
    };
    for (const auto& [scancode, code] : cases) {
        EXPECT_EQ(kit::KeyCodeFromScancode(scancode), code) << scancode;
    }
    // No two keys share a code.
    std::set<int> seen;
    for (int scancode = 0; scancode < 512; ++scancode) {
        const int code = kit::KeyCodeFromScancode(scancode);
        if (code < 0 || scancode == 88)
            continue;  // keypad Enter is Enter too
        EXPECT_TRUE(seen.insert(code).second) << scancode;
    }
}

TEST(KitFramePacer, VsyncTrustedOnlyAtSixtyHertz) {
    const uint64_t second = 1000000;
    auto presents = [&](double hz) {
        std::vector<uint64_t> times;
        times.reserve(11);
        for (int i = 0; i < 11; ++i)
            times.push_back(uint64_t(i * second / hz));
        return times;
    };
    kit::FramePacer pacer(second, 60);
    pacer.Calibrate(presents(60.0));
    EXPECT_TRUE(pacer.vsyncPaced);
    pacer.Calibrate(presents(59.94));
    EXPECT_TRUE(pacer.vsyncPaced);
    pacer.Calibrate(presents(144.0));
    EXPECT_FALSE(pacer.vsyncPaced);
    EXPECT_FALSE(pacer.retraceTooSlow);
    pacer.Calibrate(presents(57.6));  // a sleep standing in for the retrace
    EXPECT_FALSE(pacer.vsyncPaced);
    EXPECT_TRUE(pacer.retraceTooSlow);
    pacer.Calibrate(presents(30.0));
    EXPECT_FALSE(pacer.vsyncPaced);
    pacer.Calibrate(presents(62.5));  // a little fast: waiting for it would beat
    EXPECT_FALSE(pacer.vsyncPaced);
    EXPECT_TRUE(pacer.retraceTooSlow);
    pacer.Calibrate(std::vector<uint64_t>(11, 5));  // presents that never wait
    EXPECT_FALSE(pacer.vsyncPaced);
}

TEST(KitFramePacer, DeadlinesAreAbsoluteAndForgetLongStalls) {
    const uint64_t second = 6000000;  // a period of exactly 100000 ticks
    kit::FramePacer pacer(second, 60);
    pacer.Calibrate({});  // nothing measured: deadlines
    const uint64_t start = 1000000;
    EXPECT_EQ(pacer.Deadline(start), start);
    // Late by a little: the next deadline still keeps the grid.
    EXPECT_EQ(pacer.Deadline(start + 130000), start + 100000);
    EXPECT_EQ(pacer.Deadline(start + 150000), start + 200000);
    // A stall of many periods: the schedule starts again from now instead of
    // rushing frames to catch up.
    const uint64_t late = start + 5000000;
    EXPECT_EQ(pacer.Deadline(late), late);
    EXPECT_EQ(pacer.Deadline(late + 10), late + 100000);
}

// The game's first presents are the measurement: made at once and timed,
// with no black frames before them. A 60 Hz retrace is trusted after 14
// presents; presents that come back at once end the measurement after two
// fast intervals, and the deadlines take over from the last of them.
TEST(KitFramePacer, FirstPresentsMeasureTheRetrace) {
    const uint64_t second = 6000000;  // a period of 100000 ticks
    struct Case {
        uint64_t interval;
        int presentsToDecide;
        bool vsync;
    };
    for (const Case& c : {Case{100000, 14, true}, Case{99900, 14, true}, Case{1000, 5, false},
                          Case{41667, 5, false}, Case{200000, 14, false}}) {
        kit::FramePacer pacer(second, 60);
        uint64_t now = 5000000;
        int presents = 0;
        while (pacer.measuring && presents < 100) {
            EXPECT_EQ(pacer.Deadline(now), now) << c.interval;  // at once
            now += c.interval;
            pacer.Presented(now - 10, now);
            ++presents;
        }
        EXPECT_EQ(presents, c.presentsToDecide) << c.interval;
        EXPECT_EQ(pacer.vsyncPaced, c.vsync) << c.interval;
        if (!c.vsync) {
            EXPECT_EQ(pacer.Deadline(now + 10), now + 100000) << c.interval;
        } else {
            EXPECT_EQ(pacer.Deadline(now + 10), now + 10);
        }
    }
}

TEST(KitFramePacer, FastPresentsLeaveVsyncMode) {
    const uint64_t second = 6000000;
    kit::FramePacer pacer(second, 60);
    std::vector<uint64_t> sixty;
    sixty.reserve(11);
    for (int i = 0; i < 11; ++i)
        sixty.push_back(uint64_t(i) * 100000);
    pacer.Calibrate(sixty);
    ASSERT_TRUE(pacer.vsyncPaced);
    uint64_t now = 2000000;
    // A slow frame now and then (long work) leaves vsync alone.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(pacer.Deadline(now), now);
        const uint64_t work = i % 2 ? 20000 : 150000;
        pacer.Presented(now + work, now + (i % 2 ? 100000 : 200000));
        now += i % 2 ? 100000 : 200000;
    }
    EXPECT_TRUE(pacer.vsyncPaced);
    // The window moves to a 144 Hz display.
    for (int i = 0; i < 40; ++i) {
        pacer.Deadline(now);
        pacer.Presented(now + 1000, now + 41667);
        now += 41667;
    }
    EXPECT_FALSE(pacer.vsyncPaced);
    EXPECT_FALSE(pacer.retraceTooSlow);  // faster: the retrace may stay on
    EXPECT_GT(pacer.Deadline(now), now);
    // A retrace that keeps coming late although the frames are short.
    pacer.Calibrate(sixty);
    ASSERT_TRUE(pacer.vsyncPaced);
    for (int i = 0; i < 40; ++i) {
        pacer.Deadline(now);
        pacer.Presented(now + 10000, now + 106000);
        now += 106000;
    }
    EXPECT_FALSE(pacer.vsyncPaced);
    EXPECT_TRUE(pacer.retraceTooSlow);
}

// A retrace of 62.5 Hz taken for 60 Hz (a start under load measured it at
// 16.3 ms): within a second of presents the deadlines take over, and the
// present stops waiting for the retrace, so the game keeps 60 frames a
// second instead of 62.5.
TEST(KitFramePacer, ARetraceALittleFastLeavesVsyncModeWithinASecond) {
    const uint64_t second = 6000000;
    kit::FramePacer pacer(second, 60);
    std::vector<uint64_t> slowStart;
    slowStart.reserve(11);
    for (int i = 0; i < 11; ++i)
        slowStart.push_back(uint64_t(i) * 98000);
    pacer.Calibrate(slowStart);
    ASSERT_TRUE(pacer.vsyncPaced);
    uint64_t now = 2000000;
    int presents = 0;
    while (pacer.vsyncPaced && presents < 200) {
        pacer.Deadline(now);
        pacer.Presented(now + 10000, now + 96000);
        now += 96000;
        ++presents;
    }
    EXPECT_FALSE(pacer.vsyncPaced);
    EXPECT_LE(presents, kit::FramePacer::kWindowPresents + 1);
    EXPECT_TRUE(pacer.retraceTooSlow);
    EXPECT_EQ(pacer.Deadline(now), now + 100000);
    // A true 60 Hz retrace with its jitter stays trusted.
    pacer.Calibrate(slowStart);
    for (int i = 0; i < 300; ++i) {
        pacer.Deadline(now);
        const uint64_t interval = i % 2 ? 99000 : 101000;
        pacer.Presented(now + 10000, now + interval);
        now += interval;
    }
    EXPECT_TRUE(pacer.vsyncPaced);
}

}  // namespace
