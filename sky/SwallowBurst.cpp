#include "sky/SwallowBurst.h"

#include <cmath>

#include "core/GameSpace.h"
#include "play/BlackHoleSet.h"
#include "play/Sight.h"

void Spark::Move() {
    // Sparks are plain pixels: depth does not scale them.
    DrawPixel(static_cast<int>(x), static_cast<int>(y), GetColor(red, green, 0));
    x += std::cos(angle) * speed;
    y += std::sin(angle) * speed;
    speed -= kSlowdown;
    if (!(speed > 0))
        alive = false;
}

SwallowBurst::SwallowBurst() = default;

void SwallowBurst::Update(Sight& sight) {
    BlackHoleSet& holes = *sight.blackHoles;
    holes.GetHolePositions(holeX, holeY, holeDepth);
    const auto& counts = holes.SwallowCounts();
    for (int i = 0; i < kSlots; ++i)
        swallowCounts[i] = counts[i];

    // A wave that ends while sparks still fly throws no new ones.
    if (running) {
        MoveSparks();
    } else if (holes.IsSpent()) {
        Throw();
    }
}

void SwallowBurst::Throw() {
    for (int i = 0; i < kSlots; ++i) {
        for (int n = 0; n < kSparksPerSwallow * swallowCounts[i]; ++n) {
            sparks.emplace_back(holeX[i], holeY[i], RandomAngle());
        }
    }
    // Running even with no spark: the next update finds none and stops.
    running = true;
}

void SwallowBurst::MoveSparks() {
    bool anyAlive = false;
    for (auto it = sparks.begin(); it != sparks.end();) {
        if (it->alive) {
            it->Move();
            anyAlive = true;
            ++it;
        } else {
            it = sparks.erase(it);
        }
    }
    if (!anyAlive)
        running = false;
}
