// The heaviest frame of play, every star on screen and pulled, run in the
// page as the game runs: the kit's real window, its frame wait and its
// presentation. The page records each frame's whole work; this program
// prints the play field's own share, as the desktop benchmark times it.
// Made by `nightglaze_every_star` in the browser build; driven by
// bench/web/web_bench.mjs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/FontResource.h"
#include "app/GameStart.h"
#include "bench/PlayArrangement.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/Resample.h"
#include "play/PlayScene.h"

namespace {

constexpr int kWarmUpFrames = 60;
constexpr int kTimedFrames = 1200;

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main() {
    // The same sky on every run: where the stars lie decides how much of
    // them the frame covers, and so the frame's work.
    kit::SetRandomSeed(1);
    if (!StartGameKit())
        return 1;
    std::vector<double> field;
    uint64_t covered = 0;
    {
        FontResource font;
        PlayField play(PlayMode::kEndless);
        for (int i = 0; i < kWarmUpFrames + kTimedFrames; ++i) {
            if (i % 25 == 0)
                Arrange(play, 1);
            if (ProcessMessage() != 0)
                break;
            ClearDrawScreen();
            const uint64_t before = kit::MappedPixels();
            const auto start = std::chrono::steady_clock::now();
            play.Frame();
            if (i >= kWarmUpFrames) {
                field.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
                covered += kit::MappedPixels() - before;
            }
            ScreenFlip();
        }
    }
    std::sort(field.begin(), field.end());
    if (!field.empty()) {
        std::printf(
            "every-star play field: %zu frames, p50 %.2f ms, p99 %.2f ms, max %.2f ms, "
            "%llu pixels drawn a frame\n",
            field.size(), field[field.size() / 2],
            field[std::min(field.size() - 1, field.size() * 99 / 100)], field.back(),
            static_cast<unsigned long long>(covered / field.size()));
    }
    DxLib_End();
    return 0;
}
