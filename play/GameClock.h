// The timed game's clock: the time left of the limit, drawn at the top left
// and flashing yellow in the last nine seconds. It reads the wall clock, so
// it keeps running while the game is paused.
#pragma once

#include "core/FrameTimer.h"

class GameClock {
public:
    static constexpr int kBlinkFrames = 10;
    // Below this many seconds left the clock flashes.
    static constexpr int kWarningSeconds = 10;

    int start = 0;  // milliseconds, when the clock was made
    int limit = 0;  // seconds
    FrameTimer blinkTimer{kBlinkFrames};
    bool blink = false;

    explicit GameClock(int limitSeconds);

    // Whole seconds since the clock was made.
    int Elapsed() const;
    int Remaining() const;
    void Draw();
    // Less than one whole second is left.
    bool IsOver() const;
};
