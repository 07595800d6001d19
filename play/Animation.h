// A looping sequence of pictures, each shown for a number of frames that the
// owner may change at any time: the chick in the corner of play.
#pragma once

#include "core/FrameTimer.h"

class Animation {
public:
    const int* frames = nullptr;  // the owner's handles; they outlive the animation
    int count = 0;
    int current = 0;
    int x = 0;
    int y = 0;
    FrameTimer frameTimer;

    Animation(const int* handles, int frameCount, int interval, int px, int py);

    void SetPosition(int px, int py);
    // The count of the timer is kept, so a period at or below it shows the
    // next picture at once.
    void SetInterval(int interval) { frameTimer.period = interval; }
    // Advances when due, then draws.
    void Update();
};
