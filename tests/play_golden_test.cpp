// Whole endless games, played from the first frame to the game-over screen by
// a scripted player with a fixed seed. Each game's end summary is kept in
// tests/golden/ and compared exactly, so any change to the rules of play
// shows up there as a diff.
//
// When a change of the rules is intended, regenerate the summaries as
// tests/GoldenSupport.h says.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "play/PlayScene.h"
#include "tests/GoldenSupport.h"
#include "tests/ScriptedPlayer.h"
#include "tests/TestSupport.h"

namespace {

constexpr int kFrameLimit = 40000;  // a game that runs longer is a fault

// The end summary of a game, counted frame by frame.
struct GameRecord {
    bool gameOver = false;
    int gameOverFlip = -1;
    int frames = 0, waves = 0, fiveHoleWaves = 0, shootingStars = 0, mostStars = 0;
    int score = 0, swallowed = 0, starsAtEnd = 0, nearestAtEnd = 0;
    bool shootingStarActive = false;

    void Watch(const PlayField& field, FrameOutcome outcome) {
        ++frames;
        const BlackHoleSet& set = field.blackHoles;
        if (set.spent) {
            ++waves;
            if (set.endedWaveSlots == 5)
                ++fiveHoleWaves;
        }
        if (field.shootingStar.active && !shootingStarActive)
            ++shootingStars;
        shootingStarActive = field.shootingStar.active;
        mostStars = std::max(mostStars, static_cast<int>(field.stars.size()));
        score = field.scoreBoard.Total();
        swallowed = field.scoreBoard.Swallowed();
        starsAtEnd = static_cast<int>(field.stars.size());
        nearestAtEnd = field.nearest;
        if (outcome == FrameOutcome::kGameOver) {
            gameOver = true;
            gameOverFlip = kit::FlipCount();
        }
    }

    std::string Summary() const {
        std::ostringstream out;
        out << "score " << score << "\n"
            << "swallowed " << swallowed << "\n"
            << "waves " << waves << "\n"
            << "five_hole_waves " << fiveHoleWaves << "\n"
            << "shooting_stars " << shootingStars << "\n"
            << "frames " << frames << "\n"
            << "most_stars " << mostStars << "\n"
            << "stars_at_end " << starsAtEnd << "\n"
            << "nearest_at_end " << nearestAtEnd << "\n";
        return out.str();
    }
};

struct GoldenGame {
    const char* file;
    int64_t seed;
    test::ScriptedPlayer::Style style;
    int giveUpAfterWaves;
};

void PrintTo(const GoldenGame& game, std::ostream* out) {
    *out << game.file;
}

class PlayGoldenTest : public ::testing::TestWithParam<GoldenGame> {};

TEST_P(PlayGoldenTest, WholeGameEndsAsRecorded) {
    const GoldenGame& game = GetParam();
    test::HeadlessSession session(game.seed);
    // The tips ticker draws its next tip by the width of the last one, which
    // depends on the font; off, the game depends on the rules alone.
    test::SetSaveFile("bgm 128\nse 64\ntips off\n");
    test::ScriptedPlayer player(game.style, game.giveUpAfterWaves);
    GameRecord record;
    // The player acts once a frame, before it; after the game over, the
    // game-over screen shows one frame, then the window closes.
    int lastHookFrame = -1;
    kit::SetFrameHook([&](int frame) {
        if (frame == lastHookFrame)
            return;  // the same frame asked again
        lastHookFrame = frame;
        if (record.gameOver || frame > kFrameLimit) {
            if (frame > record.gameOverFlip)
                kit::RequestClose();
            return;
        }
        player.Play();
    });
    PlayScene(PlayMode::kEndless, [&](const PlayField& field, FrameOutcome outcome) {
        record.Watch(field, outcome);
        player.Observe(field);
    });
    test::SetSaveFile(nullptr);

    ASSERT_TRUE(record.gameOver) << "no game over within " << kFrameLimit << " frames";
    EXPECT_LE(record.nearestAtEnd, 0);
    // The game-over screen showed what the board held.
    int shown = 0;
    for (const auto& text : test::TraceOf("DrawFormatString")) {
        shown += text.text == "score -> " + std::to_string(record.score);
        shown += text.text == "  num -> " + std::to_string(record.swallowed);
    }
    EXPECT_EQ(shown, 2);
    test::ExpectGolden(game.file, record.Summary());
}

INSTANTIATE_TEST_SUITE_P(
    Games, PlayGoldenTest,
    ::testing::Values(GoldenGame{"endless_aimer.txt", 101, test::ScriptedPlayer::Style::kAimer, 15},
                      GoldenGame{"endless_aimer_cycling_stock.txt", 202,
                                 test::ScriptedPlayer::Style::kAimerCyclingStock, 24},
                      GoldenGame{"endless_corner.txt", 303, test::ScriptedPlayer::Style::kCorner,
                                 0}),
    [](const ::testing::TestParamInfo<GoldenGame>& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

}  // namespace
