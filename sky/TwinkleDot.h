// One twinkling dot: lit at full brightness where it appears, it dims a
// little every frame and goes out after 121 frames. The two twinkle effects
// differ only in the colour their dots are drawn in.
#pragma once

#include <list>

#include "core/FrameTimer.h"

enum class TwinkleColor { kWhite, kYellow };

class TwinkleDot {
public:
    static constexpr int kLifeFrames = 120;
    static constexpr int kFadeStep = 2;

    bool alive = true;
    int x = 0;
    int y = 0;
    FrameTimer lifeTimer{kLifeFrames};
    int brightness = 255;
    TwinkleColor color = TwinkleColor::kWhite;

    TwinkleDot(int px, int py, TwinkleColor kind) : x(px), y(py), color(kind) {}

    // Draws the dot at its present brightness, then dims and ages it.
    void Draw();
};

// Draws the live dots of a list and drops the ones that have gone out.
void DrawTwinkleDots(std::list<TwinkleDot>& dots);
