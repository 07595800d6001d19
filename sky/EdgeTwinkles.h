// White dots that light up beside the sky circle, out towards the left and
// right edges of the screen: one new dot every ten frames.
#pragma once

#include <list>

#include "core/FrameTimer.h"
#include "sky/TwinkleDot.h"

class EdgeTwinkles {
public:
    int radius = 0;  // of the sky circle
    FrameTimer spawnTimer{10};
    std::list<TwinkleDot> dots;

    EdgeTwinkles();
    void Update();

    // Where a dot drawn with angle `a` and offset draw `k` lands: on the
    // horizontal line through the circle's point at `a`, k pixels further out
    // towards the screen edge on that side.
    void PlaceAt(double a, int k, int* x, int* y) const;
    // The largest offset for angle `a`: the gap from the circle to the edge.
    int MaxOffset(double a) const;

private:
    void Spawn();
};
