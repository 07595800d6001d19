// The animated night behind the menus: comets circle a common centre like
// stars about the pole in a long exposure, each leaving a trail that fades
// from white to black. After the emitting phase the comets vanish at once,
// the trails fade out, and it all starts again about a new, random centre.
#pragma once

#include <cstdint>
#include <list>

#include "core/FrameTimer.h"

class Comet {
public:
    int x = 0;
    int y = 0;
    int radius = 0;
    int red = 255;
    int green = 255;
    int blue = 255;
    double angle = 0.0;
    bool alive = true;
    FrameTimer lifeTimer{600};

    Comet(int cometRadius, double cometAngle) : radius(cometRadius), angle(cometAngle) {}
    void Update(int centerX, int centerY);
};

class TrailDot {
public:
    int16_t x = 0;
    int16_t y = 0;
    int16_t red = 255;
    int16_t green = 255;
    int16_t blue = 255;
    bool alive = true;

    TrailDot(int px, int py) : x(static_cast<int16_t>(px)), y(static_cast<int16_t>(py)) {}
    void Update();
};

class Backdrop {
public:
    int centerX;
    int centerY;
    FrameTimer emitTimer{20};
    FrameTimer phaseTimer{1000};
    bool fading = false;
    std::list<Comet> comets;
    std::list<TrailDot> trails;

    Backdrop();
    // Advances one frame and draws; call after ClearDrawScreen, before the
    // rest of the frame is drawn.
    void Update();
};
