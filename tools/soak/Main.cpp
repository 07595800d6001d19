// nightglaze-soak: a scripted player plays the real scenes headless, back to
// back, for a given number of frames (432000, two hours at 60 frames a
// second, by default): endless games, timed games, the pause menu with the
// configuration screen over it, the configuration screen from the title menu,
// and the title menu between them. Every time the title menu comes up again
// it counts the live images and sounds, the open file handles and the
// resident memory; these must come back to what they were after the first
// round of every scene (at the same place of the round). It prints them
// every ten minutes of game time and ends non-zero when one of them grew or
// the player got stuck.
//
// Usage: nightglaze-soak [frames] [rss slack in KiB] [-v: print every visit]
// Runs in the working folder, which needs data/ (and may hold data.dat); it
// writes "savedata.txt" there.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/Backdrop.h"
#include "app/FontResource.h"
#include "app/GameStart.h"
#include "app/TitleMenu.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "play/PlayScene.h"
#include "settings/ConfigScene.h"
#include "settings/SaveData.h"

namespace {

constexpr int kFramesPerTenMinutes = 60 * 60 * 10;

// What the process holds at one moment.
struct Sample {
    int flips = 0;
    int images = 0;
    int sounds = 0;
    int files = 0;
    long rssKiB = 0;
    long anonKiB = 0;
};

int OpenFiles() {
    int count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++count;
    }
    return count - 1;  // the iterator's own handle
}

long StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    }
    return -1;
}

Sample Take() {
    Sample s;
    s.flips = kit::FlipCount();
    s.images = kit::LiveImageCount();
    s.sounds = kit::LiveSoundCount();
    s.files = OpenFiles();
    s.rssKiB = StatusKiB("VmRSS");
    s.anonKiB = StatusKiB("RssAnon");
    return s;
}

void Print(const char* what, const Sample& s, int games) {
    std::printf(
        "%-9s %8d frames %6.1f min  games %4d  images %4d  sounds %3d  files %3d  "
        "rss %7ld KiB  anon %7ld KiB\n",
        what, s.flips, s.flips / 3600.0, games, s.images, s.sounds, s.files, s.rssKiB, s.anonKiB);
    std::fflush(stdout);
}

// Where the player believes it is; the driver sets it before each scene and
// the play watcher when a frame of play ends.
enum class Screen { kTitle, kConfig, kPlay, kPaused, kGameOver };

// Top-left corners of the buttons it clicks (the buttons are larger than
// 20 by 20, so a point 10 pixels in is inside).
struct Point {
    int x, y;
};
constexpr Point kTitleButtons[] = {{32, 220}, {32, 280}, {32, 340}, {32, 400}};
constexpr Point kOverlayGoOn{192, 220};
constexpr Point kOverlayConfig{384, 220};
constexpr Point kOverlayExit{32, 400};
constexpr Point kMusicPlus{356, 96};
constexpr Point kMusicMinus{234, 96};
constexpr Point kTipsBox{295, 336};

class Player {
public:
    Screen screen = Screen::kTitle;
    int titleChoice = kMenuEndless;
    int since = 0;       // frames since the screen was entered
    int lastFrame = -1;  // the last flip count the hook saw
    int gamesInScene = 0;
    int gamesPlayed = 0;
    int pauses = 0;
    int stuckFrames = 0;  // the longest stretch spent on one screen
    std::string fault;

    // The last frame of play.
    struct StarView {
        int x, y, depth;
        bool bound;
    };
    std::vector<StarView> stars;
    int placed = 0, capacity = 3, zoom = 0, waves = 0, playFrames = 0, score = 0;
    bool armed = false;
    int targetX = 320, targetY = 240, targetZoom = 0;
    enum class Aim { kChoose, kZoom, kClick, kRelease } aim = Aim::kChoose;

    void Enter(Screen next) {
        screen = next;
        since = 0;
    }

    void Watch(const PlayField& field, FrameOutcome outcome) {
        if (screen != Screen::kPlay) {
            // A new game after the game-over screen, or play going on after a pause.
            if (screen == Screen::kGameOver || screen == Screen::kTitle) {
                waves = 0;
                score = 0;
            }
            Enter(Screen::kPlay);
        }
        ++playFrames;
        stars.clear();
        for (const Star& star : field.stars)
            stars.push_back({star.x, star.y, star.depth, star.bound});
        placed = field.blackHoles.placed;
        capacity = field.blackHoles.capacity;
        armed = field.blackHoles.armedWave;
        zoom = field.sight.zoom;
        if (field.blackHoles.spent)
            ++waves;
        if (field.scoreBoard.Total() < score)
            fault = "the score went down within a game";
        score = field.scoreBoard.Total();
        if (zoom < 0 || zoom > 100)
            fault = "the aim depth left 0..100";
        if (outcome == FrameOutcome::kGameOver) {
            ++gamesInScene;
            ++gamesPlayed;
            Enter(Screen::kGameOver);
        }
    }

    // Sets the input for the coming frame.
    void Decide(int frame) {
        if (frame == lastFrame)
            return;
        lastFrame = frame;
        ++since;
        stuckFrames = std::max(stuckFrames, since);
        kit::ReleaseAllInput();
        switch (screen) {
            case Screen::kTitle:
                // Point at the chosen button, then click it (again, if the
                // first click went unseen).
                Move(kTitleButtons[titleChoice]);
                if (since % 20 == 5)
                    kit::SetMouseButtons(MOUSE_INPUT_LEFT);
                break;
            case Screen::kConfig:
                Fiddle();
                if (since >= 60 && since % 10 == 0)
                    kit::SetKey(KEY_INPUT_ESCAPE, true);
                break;
            case Screen::kPlay:
                if (since > 400 && (playFrames / 400) % 4 == 3) {
                    // Now and then: Escape, the configuration screen over the
                    // pause menu, back, and play on.
                    kit::SetKey(KEY_INPUT_ESCAPE, true);
                    ++pauses;
                    Enter(Screen::kPaused);
                    break;
                }
                Play();
                break;
            case Screen::kPaused:
                Paused();
                break;
            case Screen::kGameOver:
                // The first game over of a scene asks for another game; the
                // next one leaves for the title menu.
                if (gamesInScene < 2 && titleChoice == kMenuEndless) {
                    Move(kOverlayGoOn);
                } else {
                    Move(kOverlayExit);
                }
                if (since % 20 == 10)
                    kit::SetMouseButtons(MOUSE_INPUT_LEFT);
                break;
        }
    }

    void Move(Point p) { kit::SetMouse(p.x + 10, p.y + 10); }

    // The configuration screen: a volume up and down, tips off and on again.
    void Fiddle() {
        const int step = since % 60;
        if (step < 10) {
            Move(kMusicPlus);
        } else if (step < 20) {
            Move(kMusicMinus);
        } else {
            Move(kTipsBox);
        }
        if (step == 5 || step == 15 || step == 25 || step == 35)
            kit::SetMouseButtons(MOUSE_INPUT_LEFT);
    }

    void Paused() {
        // The pause menu is up from the first frame after the Escape.
        if (since < 10) {
            Move(kOverlayConfig);
        } else if (since == 10) {
            Move(kOverlayConfig);
            kit::SetMouseButtons(MOUSE_INPUT_LEFT);
        } else if (since < 80) {
            // The configuration screen over the pause menu.
            const int step = since - 11;
            Move(step < 30 ? kMusicPlus : kMusicMinus);
            if (step == 15 || step == 45)
                kit::SetMouseButtons(MOUSE_INPUT_LEFT);
        } else if (since == 80) {  // NOLINT(bugprone-branch-clone): each Escape leaves a screen
            kit::SetKey(KEY_INPUT_ESCAPE, true);  // leaves the configuration screen
        } else if (since == 100) {
            kit::SetKey(KEY_INPUT_ESCAPE, true);  // leaves the pause menu
        } else if (since > 100 && since % 30 == 0) {
            kit::SetKey(KEY_INPUT_ESCAPE, true);  // in case the last one went unseen
        }
    }

    // Aims at the nearest free star with the right depth and places a hole
    // on it; after ten waves of an endless game it gives up and clicks in the
    // corner, so that the stars come near and the game ends.
    void Play() {
        if (titleChoice == kMenuEndless && waves >= 10) {
            kit::SetMouse(0, 0);
            if (since % 2 == 0)
                kit::SetMouseButtons(MOUSE_INPUT_LEFT);
            return;
        }
        kit::SetMouse(targetX, targetY);
        if (armed || placed >= capacity) {
            aim = Aim::kChoose;
            return;
        }
        switch (aim) {
            case Aim::kChoose:
                Choose();
                kit::SetMouse(targetX, targetY);
                if (std::abs(zoom - targetZoom) <= 6) {
                    aim = Aim::kClick;
                } else {
                    kit::SetMouseButtons(MOUSE_INPUT_RIGHT);
                    aim = Aim::kZoom;
                }
                break;
            case Aim::kZoom:
                if (zoom + 2 <= targetZoom) {
                    kit::SetMouseButtons(MOUSE_INPUT_RIGHT);
                } else {
                    aim = Aim::kClick;
                }
                break;
            case Aim::kClick:
                kit::SetMouseButtons(MOUSE_INPUT_LEFT);
                aim = Aim::kRelease;
                break;
            case Aim::kRelease:
                aim = Aim::kChoose;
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
            targetX = 320;
            targetY = 240;
            targetZoom = 60;
            return;
        }
        targetX = best->x;
        targetY = best->y;
        targetZoom = std::clamp(best->depth, 0, 100) / 2 * 2;
    }
};

// Under AddressSanitizer freed memory waits in a quarantine of its own, so
// resident memory says nothing about leaks there (the leak checker does);
// the counts of images, sounds and files still hold.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kDefaultRssSlackKiB = 1L << 30;
#else
constexpr long kDefaultRssSlackKiB = 4096;
#endif

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 432000;
    const long rssSlackKiB = argc > 2 ? std::atol(argv[2]) : kDefaultRssSlackKiB;
    const bool everyVisit = argc > 3 && std::string(argv[3]) == "-v";

    kit::UseHeadless(true);
    kit::SetRandomSeed(2024);
    if (!StartGameKit()) {
        std::fprintf(stderr, "the kit did not start\n");
        return 1;
    }

    std::optional<FontResource> font;
    font.emplace();
    std::optional<Backdrop> backdrop;
    backdrop.emplace();

    Player player;
    kit::SetFrameHook([&player](int frame) { player.Decide(frame); });
    const PlayWatcher watcher = [&player](const PlayField& field, FrameOutcome outcome) {
        player.Watch(field, outcome);
    };

    // The title menu's order of choices: every scene once a round.
    constexpr int kRound[] = {kMenuEndless, kMenuTimed, kMenuConfig};
    constexpr int kRoundLength = sizeof(kRound) / sizeof(kRound[0]);
    constexpr int kStuckLimit = 20000;  // frames on one screen: a timed game is 10,800

    // What the title menu saw at each place of the second round: the
    // allocator keeps what the scene before it freed, so each place has its
    // own level, and later rounds must come back to it.
    std::optional<Sample> baseline[kRoundLength];
    int nextReport = kFramesPerTenMinutes;
    int visits = 0;
    int compared = 0;
    int status = 0;
    Sample last;
    while (kit::FlipCount() < frames) {
        last = Take();
        if (everyVisit)
            Print("title", last, player.gamesPlayed);
        if (last.flips >= nextReport) {
            Print("report", last, player.gamesPlayed);
            while (nextReport <= last.flips)
                nextReport += kFramesPerTenMinutes;
        }
        std::optional<Sample>& base = baseline[visits % kRoundLength];
        if (visits >= kRoundLength && visits < 2 * kRoundLength) {
            base = last;
            Print("baseline", last, player.gamesPlayed);
        } else if (base) {
            ++compared;
            if (last.images != base->images || last.sounds != base->sounds ||
                last.files != base->files || last.rssKiB > base->rssKiB + rssSlackKiB) {
                Print("grew", last, player.gamesPlayed);
                Print("from", *base, player.gamesPlayed);
                status = 1;
                break;
            }
        }

        player.titleChoice = kRound[visits % kRoundLength];
        player.gamesInScene = 0;
        player.Enter(Screen::kTitle);
        const int choice = TitleMenu(*backdrop);
        ++visits;
        if (choice == kMenuEndless) {
            PlayScene(PlayMode::kEndless, watcher);
        } else if (choice == kMenuTimed) {
            PlayScene(PlayMode::kTimed, watcher);
        } else if (choice == kMenuConfig) {
            player.Enter(Screen::kConfig);
            ConfigScene(false, *backdrop);
        } else {
            player.fault = "the title menu ended the game";
        }
        if (choice != player.titleChoice && player.fault.empty())
            player.fault = "the title menu answered another choice than the one clicked";
        if (!player.fault.empty() || player.stuckFrames > kStuckLimit)
            break;
    }
    Print("end", Take(), player.gamesPlayed);
    std::printf("scene visits %d, games %d, pauses %d, play frames %d\n", visits,
                player.gamesPlayed, player.pauses, player.playFrames);

    if (player.stuckFrames > kStuckLimit)
        player.fault = "the player was stuck on one screen for " +
                       std::to_string(player.stuckFrames) + " frames";
    if (!player.fault.empty()) {
        std::printf("FAIL: %s\n", player.fault.c_str());
        status = 1;
    }
    if (status == 0 && compared == 0) {
        std::printf("FAIL: too few frames for a third round of the scenes\n");
        status = 1;
    }
    if (status == 0 && player.gamesPlayed == 0) {
        std::printf("FAIL: no game was played to its end\n");
        status = 1;
    }

    backdrop.reset();
    SaveData::Instance().Save();
    font.reset();
    DxLib_End();
    std::printf(status == 0 ? "PASS\n" : "FAIL\n");
    return status;
}
