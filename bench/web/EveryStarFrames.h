// The heaviest frame of play, every star on screen and pulled, as the
// browser's benchmarks run it: 60 frames to warm up, then 1,200 timed, the
// sky set up anew every 25 frames (bench/PlayArrangement.h). Shared by the
// page (every_star.cpp) and the headless program in node (frame_work.cpp).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/FontResource.h"
#include "bench/PlayArrangement.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/Resample.h"
#include "play/PlayScene.h"

struct EveryStarFrames {
    std::vector<double> milliseconds;  // each timed frame's, sorted
    uint64_t pixelsAFrame = 0;         // that the turned pictures' rows walked
};

// Runs the frames on a started kit. `wholeFrame`: each frame is timed from
// its ProcessMessage to the end of its ScreenFlip; otherwise the play field
// alone, as the desktop benchmark times it.
inline EveryStarFrames RunEveryStarFrames(bool wholeFrame) {
    constexpr int kWarmUpFrames = 60;
    constexpr int kTimedFrames = 1200;
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    EveryStarFrames out;
    uint64_t covered = 0;
    FontResource font;
    PlayField play(PlayMode::kEndless);
    for (int i = 0; i < kWarmUpFrames + kTimedFrames; ++i) {
        if (i % 25 == 0)
            Arrange(play, 1);
        const bool timed = i >= kWarmUpFrames;
        Clock::time_point start = Clock::now();
        if (ProcessMessage() != 0)
            break;
        ClearDrawScreen();
        const uint64_t before = kit::MappedPixels();
        if (!wholeFrame)
            start = Clock::now();
        play.Frame();
        if (timed) {
            covered += kit::MappedPixels() - before;
            if (!wholeFrame)
                out.milliseconds.push_back(since(start));
        }
        ScreenFlip();
        if (timed && wholeFrame)
            out.milliseconds.push_back(since(start));
    }
    std::sort(out.milliseconds.begin(), out.milliseconds.end());
    if (!out.milliseconds.empty())
        out.pixelsAFrame = covered / out.milliseconds.size();
    return out;
}

// "WHAT: N frames, p50 .. ms, p99 .. ms, max .. ms", and the rest of the line
// left to the caller.
inline void PrintFrameTimes(const char* what, const std::vector<double>& sorted) {
    if (sorted.empty())
        return;
    std::printf("%s: %zu frames, p50 %.2f ms, p99 %.2f ms, max %.2f ms", what, sorted.size(),
                sorted[sorted.size() / 2],
                sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)], sorted.back());
}
