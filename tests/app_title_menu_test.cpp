/*
 * Plays the title menu and its dissolve through scripted headless frames, then judges them by the
 * returned choice, the flip count, the kit's trace and the pixels shown. The fixture starts the
 * kit, measures the button pictures so that clicks can aim at their centres, and clears the trace
 * before the test body. Script frames are flips counted from the start of the session, not of the
 * menu call, so a second call in one test needs a script that starts at the current count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Backdrop.h"
#include "app/TitleMenu.h"
#include "app/Transition.h"
#include "audio/Music.h"
#include "settings/ConfigScene.h"
#include "tests/TestSupport.h"

namespace {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

Rect PictureAt(const char* file, int x, int y) {
    const int handle = LoadGraph(file);
    Rect r{x, y, 0, 0};
    GetGraphSize(handle, &r.w, &r.h);
    DeleteGraph(handle);
    return r;
}

// The theme is built once per process, but every test has a kit session of
// its own: give it a live sound again.
Music& FreshTitleMusic() {
    Music& music = TitleMusic();
    // CheckSoundMem answers -1 for a handle that is no longer valid, as after an earlier session
    // ended the kit.
    if (CheckSoundMem(music.handle) < 0)
        music.handle = LoadSoundMem("data\\theme.wav", 3, -1);
    // Silent at the start, so a playing theme in a test was started by the menu.
    StopSoundMem(music.handle);
    return music;
}

int PlaysOf(int handle) {
    return static_cast<int>(
        std::count_if(kit::Trace().begin(), kit::Trace().end(), [&](const kit::TraceEntry& e) {
            return e.op == "PlaySoundMem" && static_cast<int>(e.args[0]) == handle;
        }));
}

// Handles come back in load order, one for each load, so a file loaded four times gives four
// entries.
std::vector<int> LoadedHandles(const std::string& op, const std::string& file) {
    std::vector<int> handles;
    for (const auto& entry : test::TraceOf(op)) {
        if (entry.text == file)
            handles.push_back(static_cast<int>(entry.args[0]));
    }
    return handles;
}

test::InputStep At(int frame, int x, int y, int buttons = 0, std::vector<int> keys = {},
                   bool close = false) {
    test::InputStep step;
    step.frame = frame;
    step.mouseX = x;
    step.mouseY = y;
    step.buttons = buttons;
    step.keys = std::move(keys);
    step.close = close;
    return step;
}

// Members are built in the order written: the session must come first, because the pictures and
// the music need a running kit, and it is then also the last to go.
class TitleMenuTest : public ::testing::Test {
public:
    test::HeadlessSession session;
    Backdrop backdrop;
    Rect game = PictureAt("data\\game0.png", 32, 220);
    Rect clock = PictureAt("data\\clock0.png", 32, 280);
    Rect config = PictureAt("data\\config0.png", 32, 340);
    Rect exit = PictureAt("data\\exit0.png", 32, 400);
    Music& music = FreshTitleMusic();

    void SetUp() override {
        ASSERT_GE(music.handle, 0);
        for (const Rect* r : {&game, &clock, &config, &exit})
            ASSERT_GT(r->w, 2);
        // Drops the loads made by the fixture itself; its four pictures would otherwise turn the 8
        // LoadGraph calls expected of one visit into 12.
        kit::ClearTrace();
    }
};

TEST_F(TitleMenuTest, EscapeQuitsAtOnceWithoutTransition) {
    test::RunScript({At(0, game.cx(), game.cy(), 0, {KEY_INPUT_ESCAPE})});
    EXPECT_EQ(TitleMenu(backdrop), kMenuQuit);
    EXPECT_EQ(kit::FlipCount(), 0);
    EXPECT_TRUE(test::TraceOf("GetDrawScreenGraph").empty());
    EXPECT_TRUE(test::TraceOf("DrawBlendGraph").empty());
    EXPECT_TRUE(kit::CursorVisible());
    EXPECT_EQ(music.IsPlaying(), 1);
}

TEST_F(TitleMenuTest, ConfigurationIsEnteredAtOnceAndTheMusicGoesOn) {
    const int images = kit::LiveImageCount();
    const int sounds = kit::LiveSoundCount();
    test::RunScript({At(0, config.cx(), config.cy()), At(1, config.cx(), config.cy(), 1)});
    EXPECT_EQ(TitleMenu(backdrop), kMenuConfig);
    // Frame 0 is flipped with the cursor resting on the button; the click in frame 1 returns
    // before that frame's flip.
    EXPECT_EQ(kit::FlipCount(), 1);
    EXPECT_TRUE(test::TraceOf("DrawBlendGraph").empty());
    EXPECT_EQ(music.IsPlaying(), 1);
    // Every visit loads its buttons and hover sounds, and lets them go.
    EXPECT_EQ(test::TraceOf("LoadGraph").size(), 8u);
    EXPECT_EQ(LoadedHandles("LoadSoundMem", "data\\無題.wav").size(), 4u);
    EXPECT_EQ(kit::LiveImageCount(), images);
    EXPECT_EQ(kit::LiveSoundCount(), sounds);

    // Back from the configuration screen, the theme is not started again.
    test::RunScript({At(1, 600, 20, 0, {KEY_INPUT_ESCAPE})});
    ConfigScene(false, backdrop);
    EXPECT_EQ(music.IsPlaying(), 1);
    // The first step releases Escape, left down by the previous script, so that the second is a
    // new press.
    test::RunScript({At(1, 600, 20), At(2, 600, 20, 0, {KEY_INPUT_ESCAPE})});
    EXPECT_EQ(TitleMenu(backdrop), kMenuQuit);
    EXPECT_EQ(PlaysOf(music.handle), 1);
    EXPECT_EQ(LoadedHandles("LoadGraph", "data\\game0.png").size(), 2u);
}

TEST_F(TitleMenuTest, ClickAndEscapeInOneFrame_TheButtonActsAndTheDissolveRuns) {
    std::vector<uint32_t> firstDissolveFrame;
    // A hand-written hook, because it must read pixels as well as set input. It never releases the
    // button or Escape, so both stay down through the dissolve.
    kit::SetFrameHook([&](int frame) {
        kit::SetMouse(game.cx(), game.cy());
        if (frame == 1) {
            kit::SetMouseButtons(MOUSE_INPUT_LEFT);
            kit::SetKey(KEY_INPUT_ESCAPE, true);
        }
        // The first frame of the dissolve (border 0) shows the snapshot whole.
        if (frame == 2) {
            firstDissolveFrame.assign(kit::FramePixels(), kit::FramePixels() + 640 * 480);
        }
    });
    EXPECT_EQ(TitleMenu(backdrop), kMenuEndless);
    EXPECT_EQ(music.IsPlaying(), 0);

    // 100 frames shown, borders 0 to 99; border 100 is drawn but not flipped.
    const auto blends = test::TraceOf("DrawBlendGraph");
    // The loop below indexes up to 100, so a wrong count has to stop the test here.
    ASSERT_EQ(blends.size(), 101u);
    const auto masks = LoadedHandles("LoadBlendGraph", "data\\blend.bmp");
    ASSERT_EQ(masks.size(), 1u);
    for (int border = 0; border <= 100; ++border) {
        EXPECT_EQ(blends[border].args[4], masks[0]);
        EXPECT_EQ(blends[border].args[5], border);
        EXPECT_EQ(blends[border].args[6], 128);
        EXPECT_EQ(blends[border].args[3], 0);
        // The dissolve starts in the frame of the click, frame 1: border 0 belongs to frame 1,
        // border 99 to frame 100, and border 100 to frame 101, which is not flipped.
        EXPECT_EQ(blends[border].frame, 1 + border);
    }
    EXPECT_EQ(kit::FlipCount(), 1 + 100);

    // The snapshot holds the backdrop and the clicked button only: the
    // buttons after it in the frame were not drawn yet.
    const auto& trace = kit::Trace();
    const auto shot = std::find_if(trace.begin(), trace.end(), [](const kit::TraceEntry& e) {
        return e.op == "GetDrawScreenGraph";
    });
    ASSERT_NE(shot, trace.end());
    // Walks back from the snapshot to the last clear, which is where the frame holding the click
    // began.
    auto clear = shot;
    while (clear != trace.begin() && clear->op != "ClearDrawScreen")
        --clear;
    const int hover = LoadedHandles("LoadGraph", "data\\game1.png").at(0);
    std::vector<int> drawn;
    for (auto it = clear; it != shot; ++it) {
        if (it->op == "DrawGraph")
            drawn.push_back(static_cast<int>(it->args[2]));
    }
    // The clicked button's hover picture is drawn twice before the snapshot; any other button
    // drawn by then would add its own handle to the list.
    EXPECT_EQ(drawn, (std::vector<int>{hover, hover}));

    ASSERT_EQ(firstDissolveFrame.size(), 640u * 480u);
    // Counts the pixels that are not black inside a button's rectangle. For a picture of 200 by
    // 40, for example, the check on the game button asks for more than 800.
    auto lit = [&](const Rect& r) {
        int count = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x)
                count += firstDissolveFrame[y * 640 + x] != 0;
        }
        return count;
    };
    // The backdrop has no comet yet in its first frames.
    EXPECT_GT(lit(game), game.w * game.h / 10);
    EXPECT_EQ(lit(clock), 0);
    EXPECT_EQ(lit(config), 0);
    EXPECT_EQ(lit(exit), 0);

    // Coming back after a game starts the theme from its beginning.
    test::RunScript({At(kit::FlipCount(), 600, 20, 0, {KEY_INPUT_ESCAPE})});
    EXPECT_EQ(TitleMenu(backdrop), kMenuQuit);
    EXPECT_EQ(PlaysOf(music.handle), 2);
}

TEST_F(TitleMenuTest, EachChoiceAnswersItsNumber) {
    struct Case {
        Rect TitleMenuTest::*button;
        int choice;
    } cases[] = {{&TitleMenuTest::clock, kMenuTimed}, {&TitleMenuTest::exit, kMenuExit}};
    for (const auto& c : cases) {
        const Rect& r = this->*c.button;
        // Each round costs 101 flips, one menu frame and 100 of the dissolve: the first runs from
        // 0 to 101, the second from 101 to 202. The step at the start also releases the button
        // held since the round before.
        const int start = kit::FlipCount();
        test::RunScript({At(start, r.cx(), r.cy()), At(start + 1, r.cx(), r.cy(), 1)});
        EXPECT_EQ(TitleMenu(backdrop), c.choice);
        EXPECT_EQ(kit::FlipCount(), start + 101);
        EXPECT_EQ(music.IsPlaying(), 0);
    }
}

TEST_F(TitleMenuTest, ClosingTheWindowDuringTheDissolveQuits) {
    test::RunScript({At(0, exit.cx(), exit.cy()), At(1, exit.cx(), exit.cy(), 1),
                     At(30, exit.cx(), exit.cy(), 1, {}, true)});
    EXPECT_EQ(TitleMenu(backdrop), kMenuQuit);
    // The frame the dissolve was cut short in is finished and flipped.
    EXPECT_EQ(kit::FlipCount(), 31);
    EXPECT_EQ(music.IsPlaying(), 0);
    // Frames 1 to 29 each drew one blend. Frame 30, in which the close request came, drew none but
    // was still flipped, which makes the 31 flips above. The answer is quit although the exit
    // button was clicked.
    EXPECT_EQ(test::TraceOf("DrawBlendGraph").size(), 29u);
}

TEST_F(TitleMenuTest, HoverSoundPlaysWhenTheCursorEntersAButton) {
    test::RunScript({At(0, game.cx(), game.cy()), At(4, clock.cx(), clock.cy()), At(7, 600, 20),
                     At(8, 600, 20, 0, {KEY_INPUT_ESCAPE})});
    EXPECT_EQ(TitleMenu(backdrop), kMenuQuit);
    const auto hovers = LoadedHandles("LoadSoundMem", "data\\無題.wav");
    ASSERT_EQ(hovers.size(), 4u);
    // The cursor stays on the first button for frames 0 to 3 and on the second for 4 to 6, yet
    // each sounds once: entering counts, not resting there.
    EXPECT_EQ(PlaysOf(hovers[0]), 1);
    EXPECT_EQ(PlaysOf(hovers[1]), 1);
    EXPECT_EQ(PlaysOf(hovers[2]), 0);
    EXPECT_EQ(PlaysOf(hovers[3]), 0);
}

TEST(Transition, DissolvesThroughTheMaskAndIsCutOffPartWay) {
    test::HeadlessSession session;
    // The caller's frame so far: all white, so the shown frame is the opacity.
    ClearDrawScreen();
    const int white = kit::MakeImageFromPixels(std::vector<uint32_t>(640 * 480, ~0u), 640, 480);
    DrawGraph(0, 0, white, FALSE);
    DeleteGraph(white);
    // Taken after the white picture is freed, so an equal count later shows that the dissolve
    // released its own images.
    const int images = kit::LiveImageCount();
    std::vector<uint32_t> last;
    kit::SetFrameHook([&](int frame) {
        // By the start of frame 100 there have been 100 flips, so this is the last picture shown,
        // with border 99.
        if (frame == 100)
            last.assign(kit::FramePixels(), kit::FramePixels() + 640 * 480);
    });
    EXPECT_TRUE(Transition());
    EXPECT_EQ(kit::FlipCount(), 100);
    EXPECT_EQ(kit::LiveImageCount(), images);

    int w = 0;
    int h = 0;
    const int mask = LoadBlendGraph("data\\blend.bmp");
    const auto values = kit::ImagePixels(mask, &w, &h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    ASSERT_EQ(last.size(), values.size());
    int gone = 0;
    int whole = 0;
    // Away from the edges, where the blur has only white to mix.
    for (size_t i = 0; i < values.size(); ++i) {
        // Pixels are stored row by row: index 1285 is column 5 of row 2, which the margin of 4
        // leaves out.
        const int x = static_cast<int>(i % 640);
        const int y = static_cast<int>(i / 640);
        if (x < 4 || y < 4 || x >= 636 || y >= 476)
            continue;
        const int v = values[i] & 0xFF;
        const uint32_t shown = last[i] & 0xFF;
        // Only the two ends of the mask are held to exact results. Values from 21 to 149 are
        // skipped, as the soft edge of the dissolve may leave them partly faded.
        if (v <= 20) {
            EXPECT_EQ(shown, 0u) << i;
            ++gone;
        } else if (v >= 150) {
            EXPECT_EQ(shown, 0xFFu) << i;
            ++whole;
        }
    }
    // Without these two counts the loop could pass without having compared a single pixel. Some of
    // the picture must be gone and some still whole at the cut-off.
    EXPECT_GT(gone, 0);
    EXPECT_GT(whole, 0);
}

TEST(MissingData, MenusRunOnWithoutImagesAndSounds) {
    // Declared before the session, so the kit starts inside the empty folder and has ended before
    // the folder is removed.
    test::ScopedWorkDir dir;  // no data folder at all
    test::HeadlessSession session;
    Backdrop backdrop;
    // Without the mask the blurred picture stays whole for all 100 frames.
    ClearDrawScreen();
    DrawPixel(320, 240, GetColor(255, 255, 255));
    std::vector<uint32_t> seen;
    kit::SetFrameHook([&](int frame) {
        // The call for frame 0 comes before anything was flipped; frames 1 to 100 give the 100
        // samples.
        if (frame >= 1)
            seen.push_back(kit::FramePixel(320, 240));
    });
    EXPECT_TRUE(Transition());
    EXPECT_EQ(kit::FlipCount(), 100);
    ASSERT_EQ(seen.size(), 100u);
    EXPECT_GT(seen[0], 0u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), seen[0]), 100);

    // Buttons of size 0 cannot be hit; Escape still works.
    test::RunScript({At(100, 40, 230, 1), At(105, 40, 230, 0, {KEY_INPUT_ESCAPE})});
    EXPECT_EQ(TitleMenu(backdrop), kMenuQuit);
    // Escape is still down from frame 105 and must not end this scene: it is released at 106,
    // pressed anew at 110, and the final count of 110 shows that the scene waited for that.
    test::RunScript({At(106, 300, 100, 1), At(110, 300, 100, 0, {KEY_INPUT_ESCAPE})});
    EXPECT_EQ(ConfigScene(false, backdrop), 0);
    EXPECT_EQ(kit::FlipCount(), 110);
}

}  // namespace
