// Memory over a long headless session: a player who clicks in the corner of
// the sky (where no star is) plays endless games back to back, starting each
// next one from the game-over screen with Escape, as the real game does. The
// anonymous resident memory (RssAnon) is read after every game; it must not
// grow from game to game.
//
// Run from anywhere: session_bench [games]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "input/Key.h"
#include "input/Mouse.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "play/PlayScene.h"
#include "settings/SaveData.h"

namespace {

long StatusKb(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[128];
    long kb = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kb = std::atol(line + length + 1);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::max(4, std::atoi(argv[1])) : 200;
    if (chdir(NIGHTGLAZE_GAME_DIR) != 0)
        std::fprintf(stderr, "no game folder; data missing\n");
    SaveData::Instance().SetTips(true);
    kit::UseHeadless(true);
    kit::SetRandomSeed(7);
    DxLib_Init();
    SetDrawScreen(DX_SCREEN_BACK);
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    AddFontResourceExA("data\\cinecaption227.ttf", FR_PRIVATE, nullptr);
    ChangeFont("しねきゃぷしょん", 0);

    std::vector<long> anonAfterGame;
    long peakAnon = 0;
    bool overScreen = false;
    int frames = 0;
    kit::SetFrameHook([&](int frame) {
        kit::ReleaseAllInput();
        if ((int)anonAfterGame.size() >= games) {
            kit::RequestClose();
            return;
        }
        if (overScreen) {
            // A fresh Escape on the game-over screen: play again.
            kit::SetKey(KEY_INPUT_ESCAPE, frame % 2 == 0);
            return;
        }
        kit::SetMouse(0, 0);
        if (frame % 2 == 0)
            kit::SetMouseButtons(MOUSE_INPUT_LEFT);
    });
    PlayScene(PlayMode::kEndless, [&](const PlayField&, FrameOutcome outcome) {
        ++frames;
        overScreen = outcome == FrameOutcome::kGameOver;
        if (frames % 30 == 0)
            peakAnon = std::max(peakAnon, StatusKb("RssAnon"));
        if (overScreen) {
            const long anon = StatusKb("RssAnon");
            peakAnon = std::max(peakAnon, anon);
            anonAfterGame.push_back(anon);
        }
    });
    kit::SetFrameHook(nullptr);
    const int images = kit::LiveImageCount();
    const int sounds = kit::LiveSoundCount();
    DxLib_End();

    const size_t n = anonAfterGame.size();
    if (n < 4) {
        std::printf("only %zu games were played\n", n);
        return 1;
    }
    // Growth: the last quarter's mean against the first quarter's (after the
    // first game, which fills the caches).
    const size_t quarter = std::max<size_t>(1, (n - 1) / 4);
    double early = 0, late = 0;
    for (size_t i = 1; i <= quarter; ++i)
        early += anonAfterGame[i];
    for (size_t i = n - quarter; i < n; ++i)
        late += anonAfterGame[i];
    early /= quarter;
    late /= quarter;
    std::printf("games %zu  frames %d  live images %d  live sounds %d\n", n, frames, images,
                sounds);
    std::printf("RssAnon after game 1 %ld kB, after game %zu %ld kB, peak %ld kB\n",
                anonAfterGame[0], n, anonAfterGame[n - 1], peakAnon);
    std::printf("growth per game %.2f kB (first quarter mean %.0f kB, last quarter %.0f kB)\n",
                (late - early) / double(n - 1 - quarter), early, late);
    std::printf("RESULT session_peak_anon_mb %.1f\n", peakAnon / 1024.0);
    std::printf("RESULT session_growth_kb_per_game %.2f\n",
                (late - early) / double(n - 1 - quarter));
    return 0;
}
