#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Backdrop.h"
#include "audio/MasterVolume.h"
#include "settings/ConfigScene.h"
#include "settings/SaveData.h"
#include "tests/TestSupport.h"

namespace {

struct Point {
    int x = 0;
    int y = 0;
};

// The centre of a picture placed with its top-left corner at (x, y).
Point Centre(const char* file, int x, int y) {
    const int handle = LoadGraph(file);
    int w = 0;
    int h = 0;
    GetGraphSize(handle, &w, &h);
    DeleteGraph(handle);
    EXPECT_GT(w, 2) << file;
    EXPECT_GT(h, 2) << file;
    return {x + w / 2, y + h / 2};
}

// The controls of a 640 by 480 screen.
struct Controls {
    Point musicMinus = Centre("data\\small0.png", 234, 96);
    Point musicLabel = Centre("data\\bgm0.png", 295, 96);
    Point musicPlus = Centre("data\\big0.png", 356, 96);
    Point effectMinus = Centre("data\\small0.png", 234, 216);
    Point effectLabel = Centre("data\\se0.png", 295, 216);
    Point effectPlus = Centre("data\\big0.png", 356, 216);
    Point tips = Centre("data\\check0.png", 295, 336);
    Point exit = Centre("data\\exit0.png", 32, 400);
    Point empty{600, 20};
};

struct Frame {
    Point at;
    bool held = false;
    bool escape = false;
    bool close = false;
};

// One visit of the screen, driven frame by frame; frames count from the
// visit's first. `music[f]` and `effect[f]` are the master volumes at the
// start of frame f, that is as frame f - 1 left them.
struct Visit {
    std::vector<int> music;
    std::vector<int> effect;
    int result = 0;
};

Visit RunConfig(const std::function<Frame(int)>& script, bool fromGame, Backdrop& backdrop) {
    Visit visit;
    const int first = kit::FlipCount();
    kit::SetFrameHook([&](int flips) {
        visit.music.push_back(GetMusicVolume());
        visit.effect.push_back(GetEffectVolume());
        const Frame f = script(flips - first);
        kit::ReleaseAllInput();
        kit::SetMouse(f.at.x, f.at.y);
        kit::SetMouseButtons(f.held ? MOUSE_INPUT_LEFT : 0);
        kit::SetKey(KEY_INPUT_ESCAPE, f.escape);
        if (f.close)
            kit::RequestClose();
    });
    visit.result = ConfigScene(fromGame, backdrop);
    kit::SetFrameHook(nullptr);
    return visit;
}

class ConfigTest : public ::testing::Test {
protected:
    test::HeadlessSession session;
    Backdrop backdrop;
    Controls controls;

    void SetUp() override { test::SetSaveFile("bgm 100\nse 64\ntips on\n"); }

    // Holds the left button on `at` from frame 1 on, then leaves at `frames`.
    Visit Hold(Point at, int frames) {
        return RunConfig(
            [&](int frame) {
                if (frame >= frames)
                    return Frame{at, false, true};
                return Frame{at, frame >= 1};
            },
            false, backdrop);
    }
};

// From a table of the frames at which the value changes, the value after
// each frame.
void ExpectSteps(const std::vector<int>& seen, int start, const std::map<int, int>& changes,
                 int lastFrame) {
    int expected = start;
    for (int frame = 0; frame <= lastFrame; ++frame) {
        if (auto it = changes.find(frame); it != changes.end())
            expected = it->second;
        ASSERT_LT(static_cast<size_t>(frame + 1), seen.size());
        EXPECT_EQ(seen[frame + 1], expected) << "after frame " << frame;
    }
}

TEST_F(ConfigTest, HeldPlusRepeatsByTenFiveTimesThenByThirty) {
    test::SetSaveFile("bgm 0\nse 64\ntips on\n");
    const Visit visit = Hold(controls.musicPlus, 420);
    // The click at frame 1, then a step every 30 frames.
    ExpectSteps(visit.music, 0,
                {{1, 1},
                 {31, 11},
                 {61, 21},
                 {91, 31},
                 {121, 41},
                 {151, 51},
                 {181, 81},
                 {211, 111},
                 {241, 141},
                 {271, 171},
                 {301, 201},
                 {331, 231},
                 {361, 255}},
                418);
    EXPECT_EQ(SaveData::Instance().GetString("bgm"), "255");
}

TEST_F(ConfigTest, VolumesClampAtBothEnds) {
    struct Case {
        const char* name;
        const char* file;
        Point Controls::*button;
        bool music;
        int start;
        std::map<int, int> changes;
    } cases[] = {
        {"plus from 250",
         "bgm 100\nse 250\ntips on\n",
         &Controls::effectPlus,
         false,
         250,
         {{1, 251}, {31, 255}}},
        {"minus at 0", "bgm 0\nse 64\ntips on\n", &Controls::musicMinus, true, 0, {}},
        {"minus from 5",
         "bgm 100\nse 5\ntips on\n",
         &Controls::effectMinus,
         false,
         5,
         {{1, 4}, {31, 0}}},
        // A value beyond the range from the file comes back at the click.
        {"plus from 300", "bgm 300\nse 64\ntips on\n", &Controls::musicPlus, true, 255, {{1, 255}}},
        // At the ends of the int range a step must not wrap round to the
        // other end: the click and the repeats stop at the bound.
        {"plus from the largest int",
         "bgm 2147483647\nse 64\ntips on\n",
         &Controls::musicPlus,
         true,
         255,
         {{1, 255}}},
        {"minus from the smallest int",
         "bgm 100\nse -2147483648\ntips on\n",
         &Controls::effectMinus,
         false,
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SetSaveFile(c.file);
        const Visit visit = Hold(controls.*c.button, 100);
        const std::vector<int>& seen = c.music ? visit.music : visit.effect;
        ExpectSteps(seen, c.start, c.changes, 98);
        // What leaving stores is what was last applied.
        EXPECT_EQ(SaveData::Instance().GetString(c.music ? "bgm" : "se"),
                  std::to_string(seen.back()));
    }
}

TEST_F(ConfigTest, SlidingOntoAnotherButtonCarriesTheRepeatAlong) {
    const Visit visit = RunConfig(
        [&](int frame) {
            if (frame >= 50)
                return Frame{controls.musicMinus, false, true};
            if (frame >= 20)
                return Frame{controls.musicMinus, true};
            return Frame{controls.musicPlus, frame >= 1};
        },
        false, backdrop);
    // No new click on the minus button; its first repeat comes on the
    // plus button's timer.
    ExpectSteps(visit.music, 100, {{1, 101}, {31, 91}}, 48);
}

TEST_F(ConfigTest, ValueTextsShowOnlyOverTheirControls) {
    struct Case {
        Point Controls::*at;
        std::vector<std::string> texts;  // "x,y:text"
    } cases[] = {
        {&Controls::musicMinus, {"315,76:100"}},
        {&Controls::musicPlus, {"315,76:100"}},
        {&Controls::musicLabel, {}},
        {&Controls::effectMinus, {"315,196:64"}},
        {&Controls::effectPlus, {"315,196:64"}},
        {&Controls::effectLabel, {}},
        {&Controls::tips, {"315,316:Tips：on"}},
        {&Controls::exit, {}},
        {&Controls::empty, {}},
    };
    for (const auto& c : cases) {
        kit::ClearTrace();
        const int first = kit::FlipCount();
        RunConfig(
            [&](int frame) {
                return Frame{controls.*c.at, false, frame >= 1};
            },
            false, backdrop);
        std::vector<std::string> texts;
        for (const auto& entry : test::TraceOf("DrawFormatString")) {
            if (entry.frame != first)
                continue;  // the frame that was shown
            texts.push_back(std::to_string(int(entry.args[0])) + "," +
                            std::to_string(int(entry.args[1])) + ":" + entry.text);
            EXPECT_EQ(entry.args[2], double(0xFFFFFF));
        }
        EXPECT_EQ(texts, c.texts) << (controls.*c.at).x << "," << (controls.*c.at).y;
    }
}

TEST_F(ConfigTest, OutOfRangeValueIsShownAndStoredUntilChanged) {
    test::SetSaveFile("bgm 300\nse -7\ntips on\n");
    kit::ClearTrace();
    RunConfig(
        [&](int frame) {
            return Frame{controls.musicMinus, false, frame >= 1};
        },
        false, backdrop);
    ASSERT_FALSE(test::TraceOf("DrawFormatString").empty());
    EXPECT_EQ(test::TraceOf("DrawFormatString")[0].text, "300");
    EXPECT_EQ(SaveData::Instance().GetString("bgm"), "300");
    EXPECT_EQ(SaveData::Instance().GetString("se"), "-7");
    // What reaches the sounds is clamped.
    EXPECT_EQ(GetMusicVolume(), 255);
    EXPECT_EQ(GetEffectVolume(), 0);
}

TEST_F(ConfigTest, EscapeStoresWhatTheExitButtonStores) {
    std::map<std::string, std::string> stored[2];
    for (int viaExit = 0; viaExit < 2; ++viaExit) {
        test::SetSaveFile("bgm 100\nse 64\ntips on\n");
        RunConfig(
            [&](int frame) {
                switch (frame) {
                    case 0:
                        return Frame{controls.musicMinus};
                    case 1:
                        return Frame{controls.musicMinus, true};
                    case 2:
                        return Frame{controls.effectPlus};
                    case 3:
                        return Frame{controls.effectPlus, true};
                    case 4:
                        return Frame{controls.tips};
                    case 5:
                        return Frame{controls.tips, true};
                    case 6:
                        return Frame{controls.exit};
                    default:
                        return viaExit ? Frame{controls.exit, true}
                                       : Frame{controls.exit, false, true};
                }
            },
            false, backdrop);
        stored[viaExit] = SaveData::Instance().entries;
    }
    const std::map<std::string, std::string> expected{{"bgm", "99"}, {"se", "65"}, {"tips", "off"}};
    EXPECT_EQ(stored[0], expected);
    EXPECT_EQ(stored[1], expected);
}

TEST_F(ConfigTest, ClosingTheWindowStoresNothingButKeepsTheVolumes) {
    kit::ClearTrace();
    const Visit visit = RunConfig(
        [&](int frame) {
            switch (frame) {
                case 0:
                    return Frame{controls.musicPlus};
                case 1:
                    return Frame{controls.musicPlus, true};
                case 2:
                    return Frame{controls.tips};
                case 3:
                    return Frame{controls.tips, true};
                default:
                    return Frame{controls.empty, false, false, true};
            }
        },
        false, backdrop);
    EXPECT_NE(visit.result, 0);
    EXPECT_EQ(GetMusicVolume(), 101);
    const std::map<std::string, std::string> before{{"bgm", "100"}, {"se", "64"}, {"tips", "on"}};
    EXPECT_EQ(SaveData::Instance().entries, before);
}

// The handle the scene loaded for `file` during the visit.
int LoadedHandle(const std::string& file) {
    for (const auto& entry : test::TraceOf("LoadSoundMem")) {
        if (entry.text == file)
            return static_cast<int>(entry.args[0]);
    }
    return -1;
}

TEST_F(ConfigTest, LabelsPlayTheirSamplesAndLeavingStopsThem) {
    kit::ClearTrace();
    RunConfig(
        [&](int frame) {
            switch (frame) {
                case 1:
                case 3:
                    return Frame{controls.musicLabel, true};
                case 5:
                    return Frame{controls.effectLabel, true};
                case 6:
                    return Frame{controls.empty, false, true};
                default:
                    return Frame{controls.musicLabel};
            }
        },
        false, backdrop);
    const int music = LoadedHandle("data\\hoshi01.wav");
    const int effect = LoadedHandle("data\\無題.wav");
    ASSERT_GE(music, 0);
    ASSERT_GE(effect, 0);
    std::vector<std::string> calls;
    for (const auto& entry : kit::Trace()) {
        if (entry.op != "PlaySoundMem" && entry.op != "StopSoundMem")
            continue;
        const int handle = static_cast<int>(entry.args[0]);
        const std::string who = handle == music ? "music" : handle == effect ? "effect" : "other";
        std::string call = entry.op.substr(0, 4) + " " + who;
        if (entry.op == "PlaySoundMem")
            call += entry.args[1] == DX_PLAYTYPE_LOOP ? " loop" : " back";
        calls.push_back(call);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"Stop music", "Play music loop", "Stop music",
                                               "Play music loop", "Stop effect", "Play effect back",
                                               "Stop music", "Stop effect"}));
}

TEST_F(ConfigTest, FromPlayTheBlurredFrameIsTheBackground) {
    // The caller's frame so far: a white square on black.
    ClearDrawScreen();
    const int square =
        kit::MakeImageFromPixels(std::vector<uint32_t>(40 * 40, 0xFFFFFFFFu), 40, 40);
    DrawGraph(500, 40, square, FALSE);
    kit::ClearTrace();
    uint32_t inside = 0;
    uint32_t edge = 0;
    RunConfig(
        [&](int frame) {
            if (frame == 1) {
                inside = kit::FramePixel(520, 60);
                edge = kit::FramePixel(540, 60);
            }
            return Frame{controls.empty, false, frame >= 1};
        },
        true, backdrop);
    DeleteGraph(square);

    const auto shots = test::TraceOf("GetDrawScreenGraph");
    const auto filters = test::TraceOf("GraphFilter");
    ASSERT_EQ(shots.size(), 1u);
    ASSERT_EQ(filters.size(), 1u);
    const double blurred = shots[0].args[4];
    EXPECT_EQ(shots[0].args, (std::vector<double>{0, 0, 640, 480, blurred, 1}));
    EXPECT_EQ(filters[0].args, (std::vector<double>{blurred, DX_GRAPH_FILTER_GAUSS, 8, 50}));
    const auto ops = test::TraceOps();
    const auto firstClear = std::find(ops.begin(), ops.end(), "ClearDrawScreen");
    ASSERT_NE(firstClear, ops.end());
    EXPECT_EQ(*(firstClear + 1), "DrawGraph");
    EXPECT_EQ(test::TraceOf("DrawGraph")[0].args, (std::vector<double>{0, 0, blurred, 0}));
    // The backdrop is not touched, and the picture is the caller's, blurred.
    EXPECT_EQ(backdrop.emitTimer.count, 0);
    EXPECT_EQ(inside, 0xFFFFFFu);
    EXPECT_GT(edge & 0xFF, 0u);
    EXPECT_LT(edge & 0xFF, 0xFFu);
    // The blurred picture is let go with the screen.
    const auto deleted = test::TraceOf("DeleteGraph");
    EXPECT_TRUE(std::any_of(deleted.begin(), deleted.end(),
                            [&](const kit::TraceEntry& e) { return e.args[0] == blurred; }));
}

TEST_F(ConfigTest, FromTheMenuTheBackdropTurns) {
    kit::ClearTrace();
    RunConfig(
        [&](int frame) {
            return Frame{controls.empty, false, frame >= 25};
        },
        false, backdrop);
    EXPECT_TRUE(test::TraceOf("GetDrawScreenGraph").empty());
    // 26 updates: the first comet came at the 21st and has left six dots.
    EXPECT_EQ(backdrop.comets.size(), 1u);
    EXPECT_EQ(backdrop.trails.size(), 6u);
}

// Every visit takes and lets go of its own handles, so a leak shows after a
// couple of visits; 200 of them keep the run short under the sanitizers on a
// loaded machine.
TEST_F(ConfigTest, ManyVisitsLeaveNothingBehind) {
    kit::EnableTrace(false);
    // Every visit sees Escape up in its first frame and down in its second.
    int calls = 0;
    kit::SetFrameHook([&](int) {
        kit::SetMouse(controls.musicPlus.x, controls.musicPlus.y);
        kit::SetKey(KEY_INPUT_ESCAPE, calls++ % 2 == 1);
    });
    // The first visit may load what stays for the run; count from after it.
    ConfigScene(false, backdrop);
    const int images = kit::LiveImageCount();
    const int sounds = kit::LiveSoundCount();
    constexpr int visits = 200;
    for (int visit = 0; visit < visits; ++visit)
        ConfigScene(visit % 2 == 0, backdrop);
    kit::SetFrameHook(nullptr);
    EXPECT_EQ(calls, 2 * (visits + 1));
    EXPECT_EQ(kit::LiveImageCount(), images);
    EXPECT_EQ(kit::LiveSoundCount(), sounds);
}

}  // namespace
