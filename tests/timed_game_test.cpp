// The timed game played headless, frame by frame, through the play scene.
//
// The whole-game test compares its end summary with tests/golden/
// timed_game.txt exactly; tests/GoldenSupport.h says how to write it anew.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "play/PlayScene.h"
#include "settings/SaveData.h"
#include "tests/GoldenSupport.h"
#include "tests/ScriptedPlayer.h"
#include "tests/TestSupport.h"

namespace {

constexpr int kCountdownFlips = 376;

// The reading of the clock as drawn in the trace so far: the last white text
// at the clock's place.
std::string LastClockReading() {
    std::string reading;
    for (const auto& entry : test::TraceOf("DrawFormatString")) {
        if (entry.args[0] == 60 && entry.args[1] == 40 &&
            entry.args[2] == GetColor(255, 255, 255)) {
            reading = entry.text;
        }
    }
    return reading;
}

class TimedGameTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetSaveFile("bgm 128\nse 64\ntips on\n"); }
    void TearDown() override { test::SetSaveFile(nullptr); }

    test::HeadlessSession session;
};

TEST_F(TimedGameTest, CountdownFreezesTheFirstFrameThenTheClockAndMusicStart) {
    struct Seen {
        int watcherCalls = 0;
        int firstFrameFlips = -1;
        std::string clockBefore;
        bool clockBeforeCapture = false;
        int tonePlays = 0;
        int musicPlaysBefore = 0;
        int musicPlaysAfter = 0;
        std::string clockAfter;
    } seen;
    std::vector<int> toneHandles;
    PlayScene(PlayMode::kTimed, [&](const PlayField& field, FrameOutcome) {
        ++seen.watcherCalls;
        if (seen.watcherCalls == 1) {
            seen.firstFrameFlips = kit::FlipCount();
            // The first frame was drawn with the clock at 3：00 and captured
            // under the countdown.
            const auto& trace = kit::Trace();
            for (const auto& entry : trace) {
                if (entry.op == "DrawFormatString" && entry.args[0] == 60 && entry.args[1] == 40 &&
                    seen.clockBefore.empty()) {
                    seen.clockBefore = entry.text;
                }
                if (entry.op == "GetDrawScreenGraph" && !seen.clockBefore.empty()) {
                    seen.clockBeforeCapture = true;
                    break;
                }
            }
            std::map<double, std::string> soundFiles;
            for (const auto& entry : test::TraceOf("LoadSoundMem")) {
                soundFiles[entry.args[0]] = entry.text;
            }
            for (const auto& entry : test::TraceOf("PlaySoundMem")) {
                const std::string& file = soundFiles[entry.args[0]];
                if (file.find("countDown") != std::string::npos)
                    ++seen.tonePlays;
                if (file.find("hoshi") != std::string::npos) {
                    ++(entry.frame < kCountdownFlips ? seen.musicPlaysBefore
                                                     : seen.musicPlaysAfter);
                }
            }
            EXPECT_TRUE(field.started);
            ASSERT_TRUE(field.clock.has_value());
            EXPECT_EQ(field.clock->Remaining(), 180);
            kit::ClearTrace();
        } else if (seen.watcherCalls == 61) {
            seen.clockAfter = LastClockReading();
            kit::RequestClose();
        } else {
            kit::ClearTrace();
        }
    });
    EXPECT_EQ(seen.firstFrameFlips, kCountdownFlips);
    EXPECT_EQ(seen.clockBefore, "3：00");
    EXPECT_TRUE(seen.clockBeforeCapture);
    EXPECT_EQ(seen.tonePlays, 4);
    // The music starts only after the countdown, all four layers at once.
    EXPECT_EQ(seen.musicPlaysBefore, 0);
    EXPECT_EQ(seen.musicPlaysAfter, 4);
    // Sixty frames after the countdown a whole second has gone.
    EXPECT_EQ(seen.clockAfter, "2：59");
    EXPECT_EQ(seen.watcherCalls, 61);
}

TEST_F(TimedGameTest, PauseCostsPlayTime) {
    // Escape a second and a half into play, Escape again thirty seconds later.
    const int pauseAt = kCountdownFlips + 90;
    test::RunScript({{pauseAt, 320, 240, 0, {KEY_INPUT_ESCAPE}},
                     {pauseAt + 1, 320, 240, 0, {}},
                     {pauseAt + 1800, 320, 240, 0, {KEY_INPUT_ESCAPE}},
                     {pauseAt + 1801, 320, 240, 0, {}}});
    std::vector<int> remainingByFrame;
    std::vector<int> flipsByFrame;
    PlayScene(PlayMode::kTimed, [&](const PlayField& field, FrameOutcome) {
        remainingByFrame.push_back(field.clock->Remaining());
        flipsByFrame.push_back(kit::FlipCount());
        kit::ClearTrace();
        if (remainingByFrame.size() == 100)
            kit::RequestClose();
    });
    ASSERT_EQ(remainingByFrame.size(), 100u);
    // The frame before the pause and the one after it are thirty seconds of
    // flips apart, and the clock lost those thirty seconds.
    int pauseFrame = -1;
    for (size_t i = 1; i < flipsByFrame.size(); ++i) {
        if (flipsByFrame[i] - flipsByFrame[i - 1] > 1)
            pauseFrame = static_cast<int>(i);
    }
    ASSERT_GT(pauseFrame, 0);
    EXPECT_GE(flipsByFrame[pauseFrame] - flipsByFrame[pauseFrame - 1], 1799);
    EXPECT_EQ(remainingByFrame[pauseFrame - 1], 179);
    EXPECT_EQ(remainingByFrame[pauseFrame], 149);
    EXPECT_EQ(remainingByFrame[pauseFrame],
              180 - (flipsByFrame[pauseFrame] - kCountdownFlips) / 60);
}

TEST_F(TimedGameTest, IdlePlayerRunsOutOfTimeAtZero) {
    // A player who places no holes ends no wave: the stars never come nearer,
    // and only the time can end the game.
    std::vector<std::string> readings;
    std::vector<bool> yellowByFrame;
    FrameOutcome last = FrameOutcome::kGoOn;
    int frames = 0;
    PlayScene(PlayMode::kTimed, [&](const PlayField& field, FrameOutcome outcome) {
        frames = field.frames;
        last = outcome;
        readings.push_back(LastClockReading());
        bool yellow = false;
        for (const auto& entry : test::TraceOf("DrawFormatString")) {
            yellow = yellow || (entry.args[0] == 60 && entry.args[2] == GetColor(255, 255, 0));
        }
        yellowByFrame.push_back(yellow);
        kit::ClearTrace();
        if (outcome == FrameOutcome::kGameOver)
            kit::RequestClose();
    });
    EXPECT_EQ(last, FrameOutcome::kGameOver);
    // 180 seconds of frames after the countdown's frame.
    EXPECT_EQ(frames, 1 + 180 * 60);
    ASSERT_GE(readings.size(), 700u);
    const size_t end = readings.size() - 1;
    EXPECT_EQ(readings[end], "0：00");
    EXPECT_EQ(readings[end - 1], "0：01");
    EXPECT_EQ(readings[end - 60 * 9], "0：09");
    EXPECT_EQ(readings[end - 60 * 65], "1：05");
    // Flashing only below ten seconds, ten frames on and ten off.
    int yellowFrames = 0;
    for (size_t i = 0; i < end - 600; ++i)
        EXPECT_FALSE(yellowByFrame[i]) << i;
    for (size_t i = end - 540; i < end; ++i)
        yellowFrames += yellowByFrame[i] ? 1 : 0;
    EXPECT_GE(yellowFrames, 260);
    EXPECT_LE(yellowFrames, 280);
}

TEST_F(TimedGameTest, WholeGameByAScriptedPlayer) {
    // Between frames the player looks at the sky and sets the mouse for the
    // next frame.
    test::ScriptedPlayer player(test::ScriptedPlayer::Style::kCounter);
    std::map<std::string, long> summary;
    for (const char* key : {"waves", "five_hole_waves", "shooting_stars_announced",
                            "shooting_stars_pulled", "records_line", "records_triangle"}) {
        summary[key] = 0;
    }
    bool wasBonus = false;
    int lastStockState = 0;
    bool wasActive = false;
    std::string lastReading;
    FrameOutcome last = FrameOutcome::kGoOn;
    PlayScene(PlayMode::kTimed, [&](const PlayField& field, FrameOutcome outcome) {
        last = outcome;
        const BlackHoleSet& holes = field.blackHoles;
        if (holes.IsSpent())
            ++summary["waves"];
        // A five-hole stock is given one frame after the wave that earned it.
        if (holes.stockState == BlackHoleSet::kBonusStock &&
            lastStockState != BlackHoleSet::kBonusStock)
            ++summary["five_hole_waves"];
        lastStockState = holes.stockState;
        if (holes.bonus && !wasBonus)
            ++summary["shooting_stars_pulled"];
        wasBonus = holes.bonus;
        if (field.shootingStar.active && !wasActive)
            ++summary["shooting_stars_announced"];
        wasActive = field.shootingStar.active;
        // A notice shows for the first time with its wipe at 245.
        for (const RecordNotice& notice : field.records.notices) {
            if (notice.phase == 0 && notice.fade == 245) {
                ++summary[notice.text == "ちょくせん" ? "records_line" : "records_triangle"];
            }
        }
        const std::string reading = LastClockReading();
        if (!reading.empty())
            lastReading = reading;
        kit::ClearTrace();
        if (outcome == FrameOutcome::kGameOver) {
            summary["frames"] = field.frames;
            summary["score"] = field.scoreBoard.Total();
            summary["swallowed"] = field.scoreBoard.Swallowed();
            summary["stars_left"] = static_cast<long>(field.stars.size());
            summary["time_left"] = field.clock->Remaining();
            summary["ended_by_time"] = field.clock->IsOver() ? 1 : 0;
            kit::RequestClose();
            return;
        }
        player.Observe(field);
        player.Play();
    });
    ASSERT_EQ(last, FrameOutcome::kGameOver);

    std::ostringstream text;
    text << "clock_at_end " << lastReading << "\n";
    for (const auto& [key, value] : summary)
        text << key << " " << value << "\n";

    test::ExpectGolden("timed_game.txt", text.str());
    // Whatever the numbers, the game played out: the player swallowed stars
    // and the game ended by the time or by a star.
    EXPECT_GT(summary["swallowed"], 0);
    EXPECT_GT(summary["waves"], 3);
}

}  // namespace
