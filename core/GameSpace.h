// Shared helpers of game space: x and y in frame pixels, depth 0 (at the
// viewer) to 100 (far).
#pragma once

#include "platform/Kit.h"

// An object at depth d is drawn centred on its position at this scale.
inline double DepthScale(double depth) {
    return (100.0 - depth) / 30.0 + 0.05;
}

// A random angle of one turn, 0 to 2π.
inline double RandomAngle() {
    return GetRand(6283184) * 0.000001;
}

// A random angle of ten turns, 0 to 20π: some effects draw their angles so.
inline double RandomAngleTenTurns() {
    return GetRand(6283184) * 0.00001;
}
