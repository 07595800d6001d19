// The frame of play, headless and frame by frame: the road of one click, the
// waves' rhythm, the approach, the danger signs, and the scene around it
// (pause, game over, play again, the closing window).
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/Mouse.h"
#include "play/PlayScene.h"
#include "tests/TestSupport.h"

namespace {

class PlayFrameTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetSaveFile("bgm 200\nse 100\ntips off\n"); }
    void TearDown() override { test::SetSaveFile(nullptr); }

    // One frame as the scene runs it, with the input held during it.
    static FrameOutcome Frame(PlayField& field, int x, int y, int buttons) {
        kit::SetMouse(x, y);
        kit::SetMouseButtons(buttons);
        ProcessMessage();
        ClearDrawScreen();
        const FrameOutcome outcome = field.Frame();
        ScreenFlip();
        return outcome;
    }

    test::HeadlessSession session{11};
};

// Input held from frame `frame` on; `close` asks the window to close.
test::InputStep At(int frame, int x, int y, int buttons = 0, std::vector<int> keys = {},
                   bool close = false) {
    return test::InputStep{frame, x, y, buttons, std::move(keys), close};
}

Star& StarAt(PlayField& field, int index) {
    auto it = field.stars.begin();
    std::advance(it, index);
    return *it;
}

// Puts every star far back, out of any aim at depth 0.
void PushAllBack(PlayField& field) {
    for (Star& star : field.stars)
        star.depth = 99;
}

TEST_F(PlayFrameTest, RoadOfOneClick) {
    PlayField field(PlayMode::kEndless);
    PushAllBack(field);
    Star& inside = StarAt(field, 0);   // exactly 75 from the aim point
    Star& outside = StarAt(field, 1);  // 76
    inside.x = outside.x = 300;
    inside.y = outside.y = 200;
    inside.depth = 75;
    outside.depth = 76;
    const BlackHoleSet& set = field.blackHoles;

    Frame(field, 300, 200, 0);  // the sight reads the cursor
    Frame(field, 300, 200, MOUSE_INPUT_LEFT);
    // Frame n: the hole is placed; no star has seen the click yet.
    EXPECT_EQ(set.placed, 1);
    EXPECT_TRUE(set.slots[0].active);
    EXPECT_EQ(set.slots[0].x, 300);
    EXPECT_FALSE(inside.bound);

    Frame(field, 300, 200, MOUSE_INPUT_LEFT);
    // Frame n + 1: the stars inside the aim bind to it.
    EXPECT_TRUE(inside.bound);
    EXPECT_EQ(inside.holeIndex, 0);
    EXPECT_EQ(inside.boundDepth, 75);
    EXPECT_FALSE(outside.bound);
    EXPECT_EQ(set.placed, 1);  // a held button places nothing more

    Frame(field, 300, 200, 0);
    Frame(field, 300, 200, MOUSE_INPUT_LEFT);
    Frame(field, 300, 200, 0);
    Frame(field, 300, 200, MOUSE_INPUT_LEFT);
    EXPECT_EQ(set.placed, 3);
    EXPECT_FALSE(set.IsArmed());
    EXPECT_EQ(inside.holeIndex, 0);  // a bound star keeps its hole

    Frame(field, 300, 200, 0);
    // The frame after the last placement arms the wave; the stars have
    // already been updated, so nothing moved yet.
    EXPECT_TRUE(set.IsArmed());
    EXPECT_EQ(inside.x, 300);
    EXPECT_EQ(inside.depth, 75);

    Frame(field, 300, 200, 0);
    // The first pull: on the hole's axis atan2(0, 0) is 0, so a step right and
    // up; then 3 nearer the hole's depth 0.
    EXPECT_EQ(inside.x, 301);
    EXPECT_EQ(inside.y, 198);
    EXPECT_EQ(inside.depth, 72);
    EXPECT_FALSE(outside.bound);

    const int speed = inside.speed;
    int swallowedAt = -1, spentAt = -1, grownAt = -1;
    for (int frame = 10; frame < 200 && grownAt < 0; ++frame) {
        const size_t before = field.stars.size();
        kit::ClearTrace();
        Frame(field, 300, 200, 0);
        if (swallowedAt < 0 && field.stars.size() == before - 1) {
            swallowedAt = frame;
            EXPECT_EQ(field.scoreBoard.Total(), 75 * speed);
            // The swallow sound plays once, from the scene's shared handle.
            int plays = 0;
            for (const auto& play : test::TraceOf("PlaySoundMem")) {
                plays += play.args[0] == field.swallowSound.handle;
            }
            EXPECT_EQ(plays, 1);
            EXPECT_TRUE(set.slots[0].active);  // it pulled in this frame
        }
        if (spentAt < 0 && set.IsSpent())
            spentAt = frame;
        if (field.stars.size() > before)
            grownAt = frame;
    }
    ASSERT_GT(swallowedAt, 0);
    EXPECT_EQ(spentAt, swallowedAt + 1);
    // The frame after the spent step: four new stars for a score below
    // 3,000, and the wave's tally.
    EXPECT_EQ(grownAt, spentAt + 1);
    EXPECT_EQ(field.stars.size(), 13u);
    EXPECT_EQ(field.scoreBoard.Swallowed(), 1);

    // The score is drawn right-aligned in ten places.
    std::string score = std::to_string(75 * speed);
    score.insert(0, 10 - score.size(), ' ');
    bool drawn = false;
    for (const auto& text : test::TraceOf("DrawFormatString"))
        drawn |= text.text == score;
    EXPECT_TRUE(drawn);
}

TEST_F(PlayFrameTest, WaveEndStartsThreeApproachStepsOnTheSharedTimer) {
    PlayField field(PlayMode::kEndless);
    PushAllBack(field);
    // Three holes in the top left corner bind nothing.
    for (int i = 0; i < 3; ++i) {
        Frame(field, 0, 0, MOUSE_INPUT_LEFT);
        Frame(field, 0, 0, 0);
    }
    while (!field.blackHoles.IsSpent())
        Frame(field, 0, 0, 0);
    std::vector<int> speeds;
    for (const Star& star : field.stars)
        speeds.push_back(star.speed);

    // Frame 0 sees the end: nothing scored, no new star. Every star then
    // steps three times, ten frames apart, the first within ten frames.
    int firstStep = -1;
    for (int frame = 0; frame < 30; ++frame) {
        Frame(field, 0, 0, 0);
        if (frame == 0) {
            EXPECT_EQ(field.stars.size(), 10u);
            EXPECT_EQ(field.scoreBoard.Total(), 0);
            EXPECT_EQ(field.scoreBoard.Swallowed(), 0);
        }
        if (firstStep < 0 && StarAt(field, 0).depth < 99)
            firstStep = frame;
    }
    EXPECT_GE(firstStep, 0);
    EXPECT_LT(firstStep, 10);
    int i = 0;
    for (const Star& star : field.stars) {
        EXPECT_EQ(star.depth, 99 - 3 * speeds[i++]);
        EXPECT_FALSE(star.approaching);
    }
    // Between waves nothing comes nearer.
    for (int frame = 0; frame < 40; ++frame)
        Frame(field, 0, 0, 0);
    i = 0;
    for (const Star& star : field.stars)
        EXPECT_EQ(star.depth, 99 - 3 * speeds[i++]);
}

TEST_F(PlayFrameTest, NewStarsByScore) {
    const int table[][2] = {{0, 0},       {1, 4},        {2999, 4},       {3000, 6},
                            {99999, 6},   {100000, 8},   {499999, 8},     {500000, 10},
                            {999999, 10}, {1000000, 12}, {2000000000, 12}};
    for (const auto& row : table)
        EXPECT_EQ(PlayField::NewStarCount(row[0]), row[1]) << row[0];

    // In the frame: the score is read at its start, before this frame's swallows.
    for (const int score : {2999, 3000}) {
        PlayField field(PlayMode::kEndless);
        field.scoreBoard.total = score;
        field.blackHoles.spent = true;
        Frame(field, 0, 0, 0);
        EXPECT_EQ(field.stars.size(), score == 2999 ? 14u : 16u);
    }
}

TEST_F(PlayFrameTest, ChickAndMusicLayersFollowTheNearestStar) {
    struct Case {
        int nearest;  // -1: no star at all
        int period;
        int volumes[3];  // layers 2 to 4 at music volume 200
    };
    const Case cases[] = {
        {-1, 10, {0, 0, 0}}, {99, 9, {0, 0, 0}},   {98, 9, {2, 0, 0}},
        {73, 7, {40, 2, 0}}, {48, 4, {78, 40, 2}}, {9, 0, {136, 98, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nearest);
        PlayField field(PlayMode::kEndless);
        if (c.nearest < 0) {
            field.stars.clear();
        } else {
            PushAllBack(field);
            StarAt(field, 4).depth = c.nearest;
        }
        kit::ClearTrace();
        EXPECT_EQ(Frame(field, 0, 0, 0), FrameOutcome::kGoOn);
        EXPECT_EQ(field.chick.frameTimer.period, c.period);
        const auto volumes = test::TraceOf("ChangeVolumeSoundMem");
        ASSERT_EQ(volumes.size(), 3u);
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_EQ(volumes[layer].args[0], c.volumes[layer]);
            EXPECT_EQ(volumes[layer].args[1], field.musicLayers[layer + 1]->handle);
        }
    }
}

TEST_F(PlayFrameTest, StarAtTheViewerEndsTheGameInAnUnflippedFrame) {
    PlayField field(PlayMode::kEndless);
    PushAllBack(field);
    StarAt(field, 2).depth = 0;
    kit::SetMouse(0, 0);
    ClearDrawScreen();
    EXPECT_EQ(field.Frame(), FrameOutcome::kGameOver);
    EXPECT_TRUE(field.reached);
    EXPECT_EQ(field.nearest, 0);
}

TEST_F(PlayFrameTest, TipsSwitchedOnMoveTheStockThenTheChick) {
    test::SetSaveFile("bgm 200\nse 100\ntips on\n");
    PlayField field(PlayMode::kEndless);
    std::vector<int> stockY, chickY;
    for (int frame = 0; frame < 3; ++frame) {
        kit::ClearTrace();
        Frame(field, 0, 0, 0);
        for (const auto& text : test::TraceOf("DrawFormatString")) {
            if (text.text == "☆☆☆☆☆")
                stockY.push_back(int(text.args[1]));
        }
        for (const auto& draw : test::TraceOf("DrawGraph")) {
            if (draw.args[0] == 560)
                chickY.push_back(int(draw.args[1]));
        }
    }
    EXPECT_EQ(stockY, (std::vector<int>{440, 400, 400}));
    EXPECT_EQ(chickY, (std::vector<int>{380, 380, 340}));
}

// ---- The scene around the frame -------------------------------------------

// Follows a scene frame by frame: what the watcher saw, in order.
struct Seen {
    std::vector<int> flipsAtFrame;
    std::vector<FrameOutcome> outcomes;
    std::vector<size_t> stars;
    std::vector<int> scores;
    std::vector<int> capacities;
    std::vector<int> placed;
    int gamesStarted = 0;
    int lastTotal = -1;
};

PlayWatcher Watch(Seen& seen) {
    return [&seen](const PlayField& field, FrameOutcome outcome) {
        if (field.frames == 1)
            ++seen.gamesStarted;
        seen.flipsAtFrame.push_back(kit::FlipCount());
        seen.outcomes.push_back(outcome);
        seen.stars.push_back(field.stars.size());
        seen.scores.push_back(field.scoreBoard.Total());
        seen.capacities.push_back(field.blackHoles.capacity);
        seen.placed.push_back(field.blackHoles.placed);
    };
}

int Count(const std::string& op, const std::string& text) {
    int n = 0;
    for (const auto& entry : test::TraceOf(op))
        n += entry.text == text;
    return n;
}

TEST_F(PlayFrameTest, PauseResumesInTheSameFrame) {
    Seen seen;
    test::RunScript({At(0, 300, 200), At(3, 300, 200, 0, {KEY_INPUT_ESCAPE}), At(4, 300, 200),
                     At(5, 300, 200, 0, {KEY_INPUT_ESCAPE}), At(6, 300, 200),
                     At(7, 300, 200, 0, {}, true)});
    PlayScene(PlayMode::kEndless, Watch(seen));
    // Frame 3 opened the menu, which showed two frames and then handed the
    // rest of frame 3 back to play, which flipped it.
    EXPECT_EQ(seen.flipsAtFrame, (std::vector<int>{0, 1, 2, 5, 6}));
    EXPECT_EQ(kit::FlipCount(), 7);
    EXPECT_EQ(test::TraceOf("GraphFilter").size(), 1u);
    EXPECT_FALSE(kit::CursorVisible());
    EXPECT_EQ(seen.outcomes.back(), FrameOutcome::kGoOn);
    EXPECT_EQ(Count("LoadSoundMem", "data\\fin.wav"), 0);
}

TEST_F(PlayFrameTest, PauseExitLeavesWithoutGameOver) {
    Seen seen;
    // The exit button's top left is at (32, 400).
    test::RunScript({At(0, 300, 200), At(2, 300, 200, 0, {KEY_INPUT_ESCAPE}), At(3, 40, 410),
                     At(4, 40, 410, MOUSE_INPUT_LEFT), At(5, 40, 410),
                     At(400, 40, 410, 0, {}, true)});
    PlayScene(PlayMode::kEndless, Watch(seen));
    ASSERT_FALSE(kit::CloseRequested()) << "the transition never ended";
    EXPECT_EQ(seen.outcomes.back(), FrameOutcome::kLeave);
    EXPECT_EQ(Count("LoadSoundMem", "data\\fin.wav"), 0);
    EXPECT_TRUE(kit::CursorVisible());  // for the title menu
}

// A player who clicks in the top left corner, where no star ever is: the
// waves end one after another, nothing is swallowed, and the stars come
// nearer until one reaches the viewer.
class CornerClicker {
public:
    bool gameOver = false;
    int closeAfterGames = 1;
    int games = 0;
    bool escapeOnGameOver = false;
    int gameOverFlip = -1;

    PlayWatcher Watcher(Seen& seen) {
        PlayWatcher inner = Watch(seen);
        return [this, inner](const PlayField& field, FrameOutcome outcome) {
            inner(field, outcome);
            if (outcome == FrameOutcome::kGameOver) {
                gameOver = true;
                ++games;
                gameOverFlip = kit::FlipCount();
            } else {
                gameOver = false;
            }
        };
    }

    void Attach() {
        kit::SetFrameHook([this](int frame) {
            kit::ReleaseAllInput();
            kit::SetMouse(0, 0);
            if (gameOver && frame > gameOverFlip) {
                if (games >= closeAfterGames) {
                    kit::RequestClose();
                } else if (escapeOnGameOver) {
                    kit::SetKey(KEY_INPUT_ESCAPE, true);
                }
                return;
            }
            if (frame % 2 == 0)
                kit::SetMouseButtons(MOUSE_INPUT_LEFT);
            if (frame > 20000)
                kit::RequestClose();  // a game that never ends
        });
    }
};

TEST_F(PlayFrameTest, PlayerWhoSwallowsNothingLosesWithTheSameTenStars) {
    Seen seen;
    CornerClicker player;
    player.Attach();
    PlayScene(PlayMode::kEndless, player.Watcher(seen));
    ASSERT_EQ(player.games, 1);
    for (size_t i = 0; i < seen.stars.size(); ++i) {
        ASSERT_EQ(seen.stars[i], 10u) << i;
        ASSERT_EQ(seen.scores[i], 0) << i;
    }
    // The frame that ended the game was not flipped: the game-over screen
    // captured it.
    const auto& trace = kit::Trace();
    int lastClear = -1, capture = -1;
    for (int i = 0; i < static_cast<int>(trace.size()); ++i) {
        if (trace[i].op == "GetDrawScreenGraph") {
            capture = i;
            break;
        }
        if (trace[i].op == "ClearDrawScreen")
            lastClear = i;
    }
    ASSERT_GT(capture, lastClear);
    for (int i = lastClear; i < capture; ++i)
        EXPECT_NE(trace[i].op, "ScreenFlip");
    EXPECT_EQ(Count("DrawString", "おしまい!!"), 1);
    EXPECT_EQ(Count("DrawFormatString", "score -> 0"), 1);
    EXPECT_EQ(Count("DrawFormatString", "  num -> 0"), 1);
    // Closed on the game-over screen: no second game.
    EXPECT_EQ(seen.gamesStarted, 1);
}

TEST_F(PlayFrameTest, PlayAgainStartsAFreshGame) {
    Seen seen;
    CornerClicker player;
    player.closeAfterGames = 2;
    player.escapeOnGameOver = true;
    player.Attach();
    PlayScene(PlayMode::kEndless, player.Watcher(seen));
    ASSERT_EQ(player.games, 2);
    EXPECT_EQ(seen.gamesStarted, 2);
    // The first frame of the second game.
    size_t second = 0;
    for (size_t i = 0; i < seen.outcomes.size(); ++i) {
        if (seen.outcomes[i] == FrameOutcome::kGameOver) {
            second = i + 1;
            break;
        }
    }
    ASSERT_LT(second, seen.outcomes.size());
    EXPECT_EQ(seen.stars[second], 10u);
    EXPECT_EQ(seen.scores[second], 0);
    EXPECT_EQ(seen.capacities[second], 3);
    EXPECT_EQ(seen.placed[second], 0);
    // Each game starts its four layers from the start, looping.
    int loops = 0;
    for (const auto& play : test::TraceOf("PlaySoundMem")) {
        loops += play.args[1] == DX_PLAYTYPE_LOOP && play.args[2] == TRUE;
    }
    EXPECT_EQ(loops, 8);
    // Nothing of either game outlives the scene.
    EXPECT_EQ(kit::LiveImageCount(), 0);
    EXPECT_EQ(kit::LiveSoundCount(), 0);
}

TEST(PlaySceneTest, ClosingWindowEndsPlayWithoutAnotherGame) {
    struct Case {
        const char* where;
        std::vector<test::InputStep> script;
    };
    const Case cases[] = {
        {"in play", {At(0, 300, 200), At(4, 300, 200, 0, {}, true)}},
        {"in the pause menu",
         {At(0, 300, 200), At(3, 300, 200, 0, {KEY_INPUT_ESCAPE}), At(5, 300, 200, 0, {}, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        test::HeadlessSession session(5);
        test::SetSaveFile("bgm 200\nse 100\ntips off\n");
        Seen seen;
        test::RunScript(c.script);
        PlayScene(PlayMode::kEndless, Watch(seen));
        EXPECT_EQ(seen.gamesStarted, 1);
        EXPECT_EQ(seen.outcomes.back(), FrameOutcome::kGoOn);
        EXPECT_EQ(Count("LoadSoundMem", "data\\fin.wav"), 0);
        EXPECT_EQ(test::TraceOf("StopSoundMem").size(), 4u);
        test::SetSaveFile(nullptr);
    }
}

// ---- The game-over screen's buttons -----------------------------------------

// Loses a game as the corner clicker does, then points at a button of the
// game-over screen and clicks it once; closes the window a frame into a new
// game, or when nothing happens for long.
void ClickOnGameOver(CornerClicker& player, const Seen& seen, int x, int y) {
    kit::SetFrameHook([&player, &seen, x, y](int frame) {
        kit::ReleaseAllInput();
        if (seen.gamesStarted > 1 || frame > 20000) {
            kit::RequestClose();
            return;
        }
        if (player.gameOver && frame > player.gameOverFlip) {
            kit::SetMouse(x, y);
            if (frame == player.gameOverFlip + 2)
                kit::SetMouseButtons(MOUSE_INPUT_LEFT);
            if (frame > player.gameOverFlip + 600)
                kit::RequestClose();
            return;
        }
        kit::SetMouse(0, 0);
        if (frame % 2 == 0)
            kit::SetMouseButtons(MOUSE_INPUT_LEFT);
    });
}

TEST_F(PlayFrameTest, GameOverExitReturnsToTheTitleWithTheCursorShown) {
    Seen seen;
    CornerClicker player;
    // Set up the watcher before the hook, which reads its flags.
    const PlayWatcher watcher = player.Watcher(seen);
    ClickOnGameOver(player, seen, 40, 410);  // the exit button's top left is (32, 400)
    PlayScene(PlayMode::kEndless, watcher);
    ASSERT_FALSE(kit::CloseRequested()) << "the exit did not end play";
    EXPECT_EQ(player.games, 1);
    EXPECT_EQ(seen.gamesStarted, 1);
    EXPECT_EQ(Count("LoadSoundMem", "data\\fin.wav"), 1);
    // Out through the dissolve, with the cursor left visible for the menu.
    EXPECT_EQ(Count("LoadBlendGraph", "data\\blend.bmp"), 1);
    EXPECT_TRUE(kit::CursorVisible());
    const auto cursor = test::TraceOf("SetMouseDispFlag");
    ASSERT_FALSE(cursor.empty());
    EXPECT_EQ(cursor.back().args[0], TRUE);
    EXPECT_EQ(kit::LiveImageCount(), 0);
    EXPECT_EQ(kit::LiveSoundCount(), 0);
}

TEST_F(PlayFrameTest, GameOverPlayAgainStartsANewGameWithTheCursorHidden) {
    Seen seen;
    CornerClicker player;
    const PlayWatcher watcher = player.Watcher(seen);
    ClickOnGameOver(player, seen, 200, 240);  // the play-again button's top left is (192, 220)
    PlayScene(PlayMode::kEndless, watcher);
    EXPECT_EQ(player.games, 1);
    ASSERT_EQ(seen.gamesStarted, 2);
    EXPECT_EQ(Count("LoadSoundMem", "data\\fin.wav"), 1);
    EXPECT_EQ(Count("LoadBlendGraph", "data\\blend.bmp"), 0);  // no dissolve
    // The game-over screen showed the cursor; the new game hid it again.
    const auto cursor = test::TraceOf("SetMouseDispFlag");
    ASSERT_GE(cursor.size(), 2u);
    EXPECT_EQ(cursor[cursor.size() - 2].args[0], TRUE);
    EXPECT_EQ(cursor.back().args[0], FALSE);
    EXPECT_FALSE(kit::CursorVisible());
    // The first frame of the new game is a fresh one.
    EXPECT_EQ(seen.outcomes.back(), FrameOutcome::kGoOn);
    EXPECT_EQ(seen.stars.back(), 10u);
    EXPECT_EQ(seen.scores.back(), 0);
    EXPECT_EQ(seen.placed.back(), 0);
}

// ---- The configuration screen over the pause menu ----------------------------

// While the configuration screen is open over the pause menu it applies the
// music volume to every music, so all four layers sound at the full volume;
// they stay so in the pause menu after it, and the next frame of play sets
// layers 2 to 4 back to their levels.
TEST_F(PlayFrameTest, ConfigurationFromThePauseMenuLiftsTheLayersUntilPlayResumes) {
    std::array<int, 4> layers{};
    std::vector<int> playFlips;
    std::vector<std::array<int, 3>> levels;  // layers 2 to 4, per frame of play
    const PlayWatcher watcher = [&](const PlayField& field, FrameOutcome) {
        for (int i = 0; i < 4; ++i)
            layers[i] = field.musicLayers[i]->handle;
        playFlips.push_back(kit::FlipCount());
    };
    // Escape at 3 opens the pause menu; a click on its configuration button
    // (top left (384, 220)) at 5 opens that screen, whose Escape at 9 closes
    // it; the pause menu's own Escape at 12 resumes play.
    test::RunScript({At(0, 600, 20), At(3, 600, 20, 0, {KEY_INPUT_ESCAPE}), At(4, 400, 240),
                     At(5, 400, 240, MOUSE_INPUT_LEFT), At(6, 600, 20),
                     At(9, 600, 20, 0, {KEY_INPUT_ESCAPE}), At(10, 600, 20),
                     At(12, 600, 20, 0, {KEY_INPUT_ESCAPE}), At(13, 600, 20),
                     At(15, 600, 20, 0, {}, true)});
    PlayScene(PlayMode::kEndless, watcher);
    ASSERT_EQ(Count("LoadGraph", "data\\bgm0.png"), 1) << "the configuration screen did not open";
    // Frame 3 is finished, and flipped, when the pause menu returns at 12.
    EXPECT_EQ(playFlips, (std::vector<int>{0, 1, 2, 12, 13, 14}));

    // The volume each layer was last given, frame by frame.
    std::map<int, std::array<int, 4>> byFrame;
    std::array<int, 4> current{};
    for (const auto& entry : kit::Trace()) {
        if (entry.op != "ChangeVolumeSoundMem")
            continue;
        for (int i = 0; i < 4; ++i) {
            if (entry.args[1] == layers[i]) {
                current[i] = static_cast<int>(entry.args[0]);
                byFrame[entry.frame] = current;
            }
        }
    }
    const std::array<int, 4> before = byFrame.at(2);
    EXPECT_EQ(before[0], 200);
    EXPECT_LT(before[3], 200);  // layer 4 never goes above 37 %
    // The configuration screen's frames: every layer at the music volume.
    for (int frame = 5; frame <= 9; ++frame) {
        ASSERT_TRUE(byFrame.count(frame)) << frame;
        EXPECT_EQ(byFrame[frame], (std::array<int, 4>{200, 200, 200, 200})) << frame;
    }
    // The pause menu after it changes nothing; play's next frame restores
    // the levels of before, since no star moved.
    for (int frame = 10; frame <= 12; ++frame)
        EXPECT_FALSE(byFrame.count(frame)) << frame;
    ASSERT_TRUE(byFrame.count(13));
    EXPECT_EQ(byFrame[13], before);
}

}  // namespace
