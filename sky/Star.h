// A star of the night sky: the target and the threat of play. It hangs at a
// fixed place in the sky circle and comes nearer in short bursts after every
// wave; a click with the star in the aim binds it to the hole just placed,
// which later pulls it in and swallows it.
#pragma once

#include <utility>

#include "audio/Sound.h"
#include "ui/Image.h"

class FrameTimer;
class Sight;

class Star {
public:
    int x = 0;
    int y = 0;
    int depth = 99;
    int speed = 1;  // depth lost per approach step
    bool inRange = false;
    bool alive = true;
    bool bound = false;  // never cleared: a star binds at most once
    int holeIndex = 0;
    double spin = 0.0;
    bool spinPositive = true;
    double spinStep = 0.03;
    Image image;
    bool approaching = false;
    int approachSteps = 0;
    int boundDepth = 0;
    int boundSpeed = 0;
    Sound sound;

    // Both handles belong to the play scene; the star only refers to them.
    Star(int* starImage, int* swallowSound);

    // Approach, draw, aim test, binding, pull and swallow, once a frame.
    void Update(FrameTimer& approachTimer, Sight& sight);
    int Depth() const { return depth; }
    bool IsAlive() const { return alive; }
    std::pair<int, int> ScoreFactors() const { return {boundDepth, boundSpeed}; }
};
