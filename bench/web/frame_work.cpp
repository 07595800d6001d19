// What the browser build's way of running the frame loops costs a frame.
// The scenes' loops block in their frame wait, which the page can only
// allow by asyncify: every function that may reach the wait is rewritten
// so that it can be unwound and resumed. The other way, a main loop that
// steps one frame per display frame, needs no rewriting, so its frame's
// work is this program built without asyncify. The browser build links it
// both ways (nightglaze_frame_work and nightglaze_frame_work_plain), and
// bench/web/run.sh runs both in node from the game folder: the heaviest
// frame of play, every star on screen and pulled, headless, with no frame
// wait and no presentation.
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
#include "play/PlayScene.h"

namespace {

constexpr int kWarmUpFrames = 60;
constexpr int kTimedFrames = 1200;

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main() {
    kit::UseHeadless(true);
    kit::SetRandomSeed(1);
    if (!StartGameKit())
        return 1;
    std::vector<double> work;
    {
        FontResource font;
        PlayField play(PlayMode::kEndless);
        for (int i = 0; i < kWarmUpFrames + kTimedFrames; ++i) {
            if (i % 25 == 0)
                Arrange(play, 1);
            const auto start = std::chrono::steady_clock::now();
            ProcessMessage();
            ClearDrawScreen();
            play.Frame();
            ScreenFlip();
            if (i >= kWarmUpFrames)
                work.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        }
    }
    std::sort(work.begin(), work.end());
    std::printf("every-star frame, headless: %zu frames, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                work.size(), work[work.size() / 2],
                work[std::min(work.size() - 1, work.size() * 99 / 100)], work.back());
    DxLib_End();
    return 0;
}
