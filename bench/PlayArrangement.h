// The heavy moment of play that the benchmarks time, on the desktop
// (play_bench) and in the browser (web/every_star.cpp).
#pragma once

#include <cmath>
#include <numbers>

#include "play/PlayScene.h"

// Set up anew every 25 frames (the life of a spark), before the pull has
// swallowed many stars: `starCount` stars spread evenly over depths 1 to 99,
// five armed holes, and a hundred sparks flying. Every `boundEvery`-th star
// is bound and pulled, and so drawn turned; the others are drawn scaled only.
inline void Arrange(PlayField& field, int boundEvery, int starCount = 100) {
    BlackHoleSet& set = field.blackHoles;
    set.capacity = 5;
    set.placed = 5;
    set.cursor = 0;
    set.stockState = BlackHoleSet::kArmedStock;
    for (int i = 0; i < 5; ++i) {
        BlackHole& hole = set.slots[i];
        const double a = i * 2 * std::numbers::pi / 5;
        hole.x = 319 + static_cast<int>(std::cos(a) * 120);
        hole.y = 239 + static_cast<int>(std::sin(a) * 120);
        hole.depth = 10 + 20 * i;
        hole.active = hole.armed = hole.pulling = true;
        hole.swallowed = 0;
    }
    field.stars.clear();
    for (int i = 0; i < starCount; ++i) {
        Star& star =
            field.stars.emplace_back(&field.starPicture.handle, &field.swallowSound.handle);
        star.depth = 1 + 98 * i / 99;
        star.bound = i % boundEvery == 0;
        star.holeIndex = i % 5;
        star.boundDepth = star.depth;
        star.boundSpeed = star.speed;
    }
    field.burst.sparks.clear();
    for (int i = 0; i < 5; ++i) {
        for (int n = 0; n < 20; ++n) {
            field.burst.sparks.emplace_back(set.slots[i].x, set.slots[i].y, n * 0.314);
        }
    }
    field.burst.running = true;
}
