/*
 * Drives the game clock and the countdown before a timed game without a real player, and checks
 * them through recorded drawing and sound calls. Time is simulated: sixty calls of ScreenFlip make
 * one second, so a test reaches a moment either by flipping or by moving the clock's start back.
 * Frame numbers are compared with a flip count taken just before the countdown, and the trace is
 * cleared before the calls whose output is examined.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "play/Countdown.h"
#include "play/GameClock.h"
#include "tests/TestSupport.h"

namespace {

// The texts the clock drew in one Draw, with their places and colours.
struct Drawn {
    int x;
    int y;
    unsigned color;
    std::string text;
    bool operator==(const Drawn&) const = default;
};

// Clearing the trace first limits the result to this one Draw. Nothing is flipped here, so
// repeated calls advance the clock's flashing without advancing its time.
std::vector<Drawn> DrawOnce(GameClock& clock) {
    kit::ClearTrace();
    clock.Draw();
    std::vector<Drawn> drawn;
    for (const auto& entry : test::TraceOf("DrawFormatString")) {
        drawn.push_back({static_cast<int>(entry.args[0]), static_cast<int>(entry.args[1]),
                         static_cast<unsigned>(entry.args[2]), entry.text});
    }
    return drawn;
}

TEST(GameClock, CountsWholeSecondsOfTheVirtualClock) {
    test::HeadlessSession session;
    GameClock clock(180);
    EXPECT_EQ(clock.Elapsed(), 0);
    EXPECT_EQ(clock.Remaining(), 180);
    // 59 flips are 59 * 1000 / 60 = 983 ms, which still counts as zero whole seconds. The sixtieth
    // flip completes the first one.
    for (int frame = 0; frame < 59; ++frame)
        ScreenFlip();
    EXPECT_EQ(clock.Elapsed(), 0);  // 983 ms
    ScreenFlip();
    EXPECT_EQ(clock.Elapsed(), 1);
    EXPECT_EQ(clock.Remaining(), 179);
    // 60 + 10739 flips make 10799, one short of the 10800 in 180 seconds. 179 whole seconds have
    // gone, so one remains until the next flip.
    for (int frame = 0; frame < 60 * 179 - 1; ++frame)
        ScreenFlip();
    EXPECT_EQ(clock.Remaining(), 1);
    EXPECT_FALSE(clock.IsOver());
    ScreenFlip();
    EXPECT_EQ(clock.Remaining(), 0);
    EXPECT_TRUE(clock.IsOver());
}

TEST(GameClock, ReadsMinutesAndTwoDigitSeconds) {
    test::HeadlessSession session;
    const unsigned white = GetColor(255, 255, 255);
    const std::pair<int, std::string> cases[] = {
        {0, "3：00"},
        {115, "1：05"},
        {120, "1：00"},
        {179, "0：01"},
        {180, "0：00"},
        // A pause can carry the time past the end before the game looks.
        {200, "0：00"},
    };
    for (const auto& [elapsed, reading] : cases) {
        // A new clock for each case starts the flashing count afresh. That is why 179, with one
        // second left, still draws just the two white texts.
        GameClock clock(180);
        // The extra 999 ms put the time at the very end of a second, where rounding up would show.
        // For 115 the clock sees 115999 ms, counts 115 seconds and shows the remaining 65 as 1：05.
        clock.start = GetNowCount() - elapsed * 1000 - 999;
        EXPECT_EQ(DrawOnce(clock),
                  (std::vector<Drawn>{{20, 20, white, "time"}, {60, 40, white, reading}}))
            << elapsed;
        EXPECT_EQ(clock.IsOver(), elapsed >= 180) << elapsed;
    }
}

TEST(GameClock, FlashesYellowTenFramesOnTenOffInTheLastNineSeconds) {
    test::HeadlessSession session;
    const unsigned white = GetColor(255, 255, 255);
    const unsigned yellow = GetColor(255, 255, 0);
    GameClock calm(180);
    calm.start = GetNowCount() - 170 * 1000;  // ten seconds left: no flashing
    // Forty draws reach well into both yellow phases of the flashing clock below, so a flash that
    // began one second early would be caught.
    for (int draw = 1; draw <= 40; ++draw) {
        for (const Drawn& drawn : DrawOnce(calm))
            EXPECT_EQ(drawn.color, white);
    }

    GameClock clock(180);
    clock.start = GetNowCount() - 171 * 1000;
    for (int draw = 1; draw <= 45; ++draw) {
        const std::vector<Drawn> drawn = DrawOnce(clock);
        // Off for the first eleven draws, then on and off by tens.
        const bool on = (draw >= 12 && draw <= 21) || (draw >= 32 && draw <= 41);
        std::vector<Drawn> expected = {{20, 20, white, "time"}, {60, 40, white, "0：09"}};
        if (on) {
            // Yellow is drawn over the white texts at the same places, not instead of them. The
            // comparison also fixes the order, since yellow drawn first would be covered.
            expected.push_back({20, 20, yellow, "time"});
            expected.push_back({60, 40, yellow, "0：09"});
        }
        EXPECT_EQ(drawn, expected) << "draw " << draw;
    }
}

TEST(Countdown, ShowsFiveTextsOverTheFrozenFrameWithRisingTones) {
    test::HeadlessSession session;
    DrawLine(0, 0, 639, 479, GetColor(255, 0, 0), 3);  // the game's first frame
    kit::ClearTrace();
    const int flipsBefore = kit::FlipCount();
    EXPECT_TRUE(Countdown());
    // 76 frames of "じゅんび??" and 75 of each other text are flipped; the
    // 377th pass returns unflipped.
    EXPECT_EQ(kit::FlipCount() - flipsBefore, 376);

    const auto filters = test::TraceOf("GraphFilter");
    // The screen is captured and blurred once, before the frames, and the handle filled by the
    // capture is the one that gets filtered.
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].args[1], DX_GRAPH_FILTER_GAUSS);
    EXPECT_EQ(filters[0].args[2], 8);
    EXPECT_EQ(filters[0].args[3], 50);
    const auto captures = test::TraceOf("GetDrawScreenGraph");
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].args[4], filters[0].args[0]);

    // The snapshot is drawn opaque under every frame, the unflipped last one too.
    int backgrounds = 0;
    for (const auto& entry : test::TraceOf("DrawGraph")) {
        EXPECT_EQ(entry.args[2], filters[0].args[0]);
        EXPECT_EQ(entry.args[3], FALSE);
        ++backgrounds;
    }
    EXPECT_EQ(backgrounds, 377);

    std::vector<std::string> expected;
    for (int frame = 0; frame < 376; ++frame) {
        const char* texts[] = {"じゅんび??", "3", "2", "1", "はじめ!!"};
        // Frames 0 to 75 take the first text. Frame 76 gives 1 + 0 / 75 = 1, the "3", and frame
        // 375 gives 1 + 299 / 75 = 4, the last text.
        expected.push_back(texts[frame < 76 ? 0 : 1 + (frame - 76) / 75]);
    }
    std::vector<std::string> shown;
    for (const auto& entry : test::TraceOf("DrawFormatString")) {
        // One text per frame, without gaps: the nth text must carry frame number n. The unflipped
        // last pass draws the background but no text, or the list would have 377 entries.
        EXPECT_EQ(entry.frame - flipsBefore, static_cast<int>(shown.size()));
        const int width = GetDrawFormatStringWidth("%s", entry.text.c_str());
        EXPECT_EQ(entry.args[0], 320 - width / 2) << entry.text;
        EXPECT_EQ(entry.args[1], 240);
        EXPECT_EQ(entry.args[2], GetColor(255, 255, 255));
        shown.push_back(entry.text);
    }
    EXPECT_EQ(shown, expected);

    // Each tone starts in the last frame of the text before it: C4, E4, G4,
    // C5 in load order.
    std::vector<double> loaded;
    for (const auto& entry : test::TraceOf("LoadSoundMem"))
        loaded.push_back(entry.args[0]);
    ASSERT_EQ(loaded.size(), 4u);
    const auto plays = test::TraceOf("PlaySoundMem");
    ASSERT_EQ(plays.size(), 4u);
    // Each number is one less than the first frame of the text it announces: "3" appears in frame
    // 76 and its tone starts in frame 75.
    const int toneFrames[] = {75, 150, 225, 300};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plays[i].frame - flipsBefore, toneFrames[i]);
        EXPECT_EQ(plays[i].args[0], loaded[i]);
        // Background playback returns at once; a blocking play type would hold up the frames while
        // the tone sounds.
        EXPECT_EQ(plays[i].args[1], DX_PLAYTYPE_BACK);
    }
    const auto loads = test::TraceOf("LoadSoundMem");
    EXPECT_EQ(loads[0].text, "data\\countDownC4.wav");
    EXPECT_EQ(loads[1].text, "data\\countDownE4.wav");
    EXPECT_EQ(loads[2].text, "data\\countDownG4.wav");
    EXPECT_EQ(loads[3].text, "data\\countDownC5.wav");
}

TEST(Countdown, ClosingWindowEndsItAtOnce) {
    test::HeadlessSession session;
    const int flipsBefore = kit::FlipCount();
    // The close request comes from inside the hundredth flip. The count must stay at 100, so the
    // countdown notices it before flipping again and reports it by returning false.
    kit::SetFrameHook([flipsBefore](int frame) {
        if (frame - flipsBefore == 100)
            kit::RequestClose();
    });
    EXPECT_FALSE(Countdown());
    EXPECT_EQ(kit::FlipCount() - flipsBefore, 100);
}

TEST(Countdown, LeavesNothingBehind) {
    test::HeadlessSession session;
    // Counts taken before the call serve as the baseline, so the snapshot and the four tones must
    // be released by the time the countdown returns.
    const int images = kit::LiveImageCount();
    const int sounds = kit::LiveSoundCount();
    EXPECT_TRUE(Countdown());
    EXPECT_EQ(kit::LiveImageCount(), images);
    EXPECT_EQ(kit::LiveSoundCount(), sounds);
}

}  // namespace
