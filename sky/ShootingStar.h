// The shooting star. At a wave end it may be announced by a white line, its
// path, blinking across the sky circle. A click with the aim on that line
// while holes are still being placed binds it to the hole just placed. Once
// the wave's stock is used up it appears far away at the start of the path
// and flies along it; if its hole can reach it, the hole pulls it in (which
// earns the next wave five holes) and swallows it. Otherwise it leaves the
// sky without a sound.
#pragma once

#include "audio/Sound.h"
#include "core/FrameTimer.h"
#include "ui/Image.h"

class Sight;

class ShootingStar {
public:
    static constexpr int kBlinkFrames = 45;
    static constexpr double kFlightStep = 5.0;

    double x = 0;
    double y = 0;
    double depth = 0;
    double direction = 0;
    int path[4] = {};  // start x, y and end x, y
    bool falling = false;
    bool active = false;
    bool inRange = false;
    bool bound = false;
    int holeIndex = 0;
    bool pulled = false;
    double spin = 0;
    double spinStep = 0;
    Image image;  // draws the scene's star image, which it does not own
    Sound sound;  // plays the scene's swallow sound
    FrameTimer blinkTimer{kBlinkFrames};
    bool pathVisible = false;

    ShootingStar(int* starImage, int* swallowSound);
    void Update(Sight& sight);

    // Announces it on a new random path through the sky circle; a shooting
    // star already under way starts afresh.
    void Launch();
    // Inside the sky circle with a margin of 10 pixels.
    bool IsInsideField() const;

private:
    void End(bool swallowed);
};
