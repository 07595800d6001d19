// The heaviest frame of play, every star on screen and pulled, run in the
// page as the game runs: the kit's real window, its frame wait and its
// presentation. The page records each frame's whole work; this program
// prints the play field's own share, as the desktop benchmark times it.
// Made by `nightglaze_every_star` in the browser build; driven by
// bench/web/web_bench.mjs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/FontResource.h"
#include "app/GameStart.h"
#include "bench/PlayArrangement.h"
#include "platform/Kit.h"
#include "play/PlayScene.h"

namespace {

constexpr int kWarmUpFrames = 60;
constexpr int kTimedFrames = 1200;

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main() {
    if (!StartGameKit())
        return 1;
    std::vector<double> field;
    {
        FontResource font;
        PlayField play(PlayMode::kEndless);
        for (int i = 0; i < kWarmUpFrames + kTimedFrames; ++i) {
            if (i % 25 == 0)
                Arrange(play, 1);
            if (ProcessMessage() != 0)
                break;
            ClearDrawScreen();
            const auto start = std::chrono::steady_clock::now();
            play.Frame();
            if (i >= kWarmUpFrames)
                field.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
            ScreenFlip();
        }
    }
    std::sort(field.begin(), field.end());
    if (!field.empty()) {
        std::printf("every-star play field: %zu frames, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                    field.size(), field[field.size() / 2],
                    field[std::min(field.size() - 1, field.size() * 99 / 100)], field.back());
    }
    DxLib_End();
    return 0;
}
