// Whole endless games, played from the first frame to the game-over screen by
// a scripted player with a fixed seed. Each game's end summary is kept in
// tests/golden/ and compared exactly, so any change to the rules of play
// shows up there as a diff.
//
// When a change of the rules is intended, regenerate the summaries from the
// test folder of a build (build/testrun) with
//     NIGHTGLAZE_UPDATE_GOLDEN=1 ../tests/nightglaze_tests --gtest_filter='PlayGolden*'
// and review the diff before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "input/Mouse.h"
#include "play/PlayScene.h"
#include "tests/TestSupport.h"

namespace {

constexpr int kFrameLimit = 40000;  // a game that runs longer is a fault

// What the player saw at the end of the last frame of play.
struct StarView {
    int x, y, depth;
    bool bound;
};

// The player: picks the nearest free star, holds the right button until the
// aim is about as deep as the star, clicks on it and moves on to the next
// one until the wave's stock is used up; one style asks for a fourth hole now
// and then with the middle button. After `giveUpAfterWaves` waves it tires
// and clicks in the top left corner, where no star ever is, so the stars
// come nearer until one reaches the viewer; a corner player does that from
// the start.
class ScriptedPlayer {
public:
    enum class Style { kAimer, kAimerCyclingStock, kCorner };
    enum class Phase { kChoose, kZoom, kClick, kRelease };

    Style style;
    int giveUpAfterWaves;
    Phase phase = Phase::kChoose;
    int targetX = 0, targetY = 0, targetZoom = 0;
    int lastHookFrame = -1;

    // The last frame seen.
    std::vector<StarView> stars;
    int placed = 0, capacity = 3, zoom = 0;
    bool armed = false, gameOver = false;
    int gameOverFlip = -1;

    // The summary.
    int frames = 0, waves = 0, fiveHoleWaves = 0, shootingStars = 0, mostStars = 0;
    int score = 0, swallowed = 0, starsAtEnd = 0, nearestAtEnd = 0;
    bool shootingStarActive = false;

    ScriptedPlayer(Style playStyle, int tiresAfter)
        : style(playStyle), giveUpAfterWaves(tiresAfter) {}

    void Watch(const PlayField& field, FrameOutcome outcome) {
        ++frames;
        const BlackHoleSet& set = field.blackHoles;
        stars.clear();
        for (const Star& star : field.stars)
            stars.push_back({star.x, star.y, star.depth, star.bound});
        placed = set.placed;
        capacity = set.capacity;
        armed = set.armedWave;
        zoom = field.sight.zoom;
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

    // Sets the input for the coming frame (or overlay frame).
    void Decide(int frame) {
        if (frame == lastHookFrame)
            return;  // the same frame asked again
        lastHookFrame = frame;
        if (gameOver || frame > kFrameLimit) {
            // The game-over screen shows one frame, then the window closes.
            if (frame > gameOverFlip)
                kit::RequestClose();
            return;
        }
        kit::ReleaseAllInput();
        if (style == Style::kCorner || waves >= giveUpAfterWaves) {
            kit::SetMouse(0, 0);
            if (frame % 2 == 0)
                kit::SetMouseButtons(MOUSE_INPUT_LEFT);
            return;
        }
        kit::SetMouse(targetX, targetY);
        if (armed || placed >= capacity) {
            phase = Phase::kChoose;
            return;
        }
        switch (phase) {
            case Phase::kChoose: {
                Choose();
                kit::SetMouse(targetX, targetY);
                int buttons = 0;
                if (style == Style::kAimerCyclingStock && placed == 0 && capacity == 3 &&
                    waves % 4 == 3) {
                    buttons |= MOUSE_INPUT_MIDDLE;
                }
                if (std::abs(zoom - targetZoom) <= 6) {
                    phase = Phase::kClick;  // the aim catches up with the cursor first
                } else {
                    buttons |= MOUSE_INPUT_RIGHT;  // the press starts the zoom from 0
                    phase = Phase::kZoom;
                }
                kit::SetMouseButtons(buttons);
                break;
            }
            case Phase::kZoom:
                if (zoom + 2 <= targetZoom) {
                    kit::SetMouseButtons(MOUSE_INPUT_RIGHT);
                } else {
                    phase = Phase::kClick;
                }
                break;
            case Phase::kClick:
                kit::SetMouseButtons(MOUSE_INPUT_LEFT);
                phase = Phase::kRelease;
                break;
            case Phase::kRelease:
                phase = Phase::kChoose;
                break;
        }
    }

    void Choose() {
        const StarView* best = nullptr;
        for (const StarView& star : stars) {
            if (!star.bound && (best == nullptr || star.depth < best->depth))
                best = &star;
        }
        if (best == nullptr) {
            targetX = 319;
            targetY = 239;
            targetZoom = 60;
            return;
        }
        targetX = best->x;
        targetY = best->y;
        targetZoom = std::clamp(best->depth, 0, 100) / 2 * 2;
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

std::string GoldenPath(const std::string& name) {
    return std::string(NIGHTGLAZE_SOURCE_DIR) + "/tests/golden/" + name;
}

void ExpectGolden(const std::string& name, const std::string& summary) {
    const std::string path = GoldenPath(name);
    const char* update = std::getenv("NIGHTGLAZE_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << summary;
        std::cout << "rewrote " << name << "\n" << summary;
        return;
    }
    const std::string expected = test::ReadFile(path);
    ASSERT_FALSE(expected.empty()) << "no summary in " << name;
    EXPECT_EQ(summary, expected) << "the game played differently from " << name;
}

struct GoldenGame {
    const char* file;
    int64_t seed;
    ScriptedPlayer::Style style;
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
    ScriptedPlayer player(game.style, game.giveUpAfterWaves);
    kit::SetFrameHook([&player](int frame) { player.Decide(frame); });
    PlayScene(PlayMode::kEndless, [&player](const PlayField& field, FrameOutcome outcome) {
        player.Watch(field, outcome);
    });
    test::SetSaveFile(nullptr);

    ASSERT_TRUE(player.gameOver) << "no game over within " << kFrameLimit << " frames";
    EXPECT_LE(player.nearestAtEnd, 0);
    // The game-over screen showed what the board held.
    int shown = 0;
    for (const auto& text : test::TraceOf("DrawFormatString")) {
        shown += text.text == "score -> " + std::to_string(player.score);
        shown += text.text == "  num -> " + std::to_string(player.swallowed);
    }
    EXPECT_EQ(shown, 2);
    ExpectGolden(game.file, player.Summary());
}

INSTANTIATE_TEST_SUITE_P(
    Games, PlayGoldenTest,
    ::testing::Values(GoldenGame{"endless_aimer.txt", 101, ScriptedPlayer::Style::kAimer, 15},
                      GoldenGame{"endless_aimer_cycling_stock.txt", 202,
                                 ScriptedPlayer::Style::kAimerCyclingStock, 24},
                      GoldenGame{"endless_corner.txt", 303, ScriptedPlayer::Style::kCorner, 0}),
    [](const ::testing::TestParamInfo<GoldenGame>& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

}  // namespace
