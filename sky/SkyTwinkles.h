// Yellow dots that light up anywhere inside the sky circle: one new dot
// every ten frames.
#pragma once

#include <list>

#include "core/FrameTimer.h"
#include "sky/TwinkleDot.h"

class SkyTwinkles {
public:
    FrameTimer spawnTimer{10};
    std::list<TwinkleDot> dots;

    SkyTwinkles();
    void Update();

    // Where a dot drawn with angle `a` and distance `r` from the centre lands.
    static void PlaceAt(double a, int r, int* x, int* y);

private:
    void Spawn();
};
