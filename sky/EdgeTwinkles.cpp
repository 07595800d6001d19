/*
 * Each spawn picks an angle on the circle, then a sideways offset within the gap left at that
 * height, and adds the dot to the list drawn every frame.
 */
#include "sky/EdgeTwinkles.h"

#include <cmath>

#include "app/ScreenConfig.h"
#include "core/GameSpace.h"

EdgeTwinkles::EdgeTwinkles() : radius(ScreenConfig::Instance().Height() / 2) {}

void EdgeTwinkles::Update() {
    // A dot spawned now is drawn in this same update.
    if (spawnTimer.IsDue())
        Spawn();
    DrawTwinkleDots(dots);
    spawnTimer.Tick();
}

int EdgeTwinkles::MaxOffset(double a) const {
    const int halfWidth = ScreenConfig::Instance().Width() / 2;
    // On a 640 by 480 screen the radius is 240, so angle 0 leaves 320 - 240 = 80 pixels.
    return static_cast<int>(halfWidth - std::fabs(std::cos(a)) * radius);
}

void EdgeTwinkles::PlaceAt(double a, int k, int* x, int* y) const {
    const ScreenConfig& screen = ScreenConfig::Instance();
    const int offset = std::cos(a) > 0 ? k : -k;
    *x = static_cast<int>(std::cos(a) * radius + screen.Width() / 2 + offset);
    *y = static_cast<int>(screen.Height() / 2 - std::sin(a) * radius);
}

void EdgeTwinkles::Spawn() {
    const double a = RandomAngleTenTurns();
    // The angle must come first, since it sets this bound.
    const int k = GetRand(MaxOffset(a));
    int x = 0;
    int y = 0;
    PlaceAt(a, k, &x, &y);
    dots.emplace_back(x, y, TwinkleColor::kWhite);
}
