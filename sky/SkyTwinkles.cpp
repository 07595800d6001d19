/*
 * Scatters dots over the sky circle by drawing an angle and a distance from the centre, then
 * turning them into screen coordinates.
 */
#include "sky/SkyTwinkles.h"

#include <cmath>

#include "app/ScreenConfig.h"
#include "core/GameSpace.h"

SkyTwinkles::SkyTwinkles() = default;

void SkyTwinkles::Update() {
    if (spawnTimer.IsDue())
        Spawn();
    DrawTwinkleDots(dots);
    spawnTimer.Tick();
}

void SkyTwinkles::PlaceAt(double a, int r, int* x, int* y) {
    const ScreenConfig& screen = ScreenConfig::Instance();
    *x = static_cast<int>(std::cos(a) * r + screen.Width() / 2);
    *y = static_cast<int>(screen.Height() / 2 - std::sin(a) * r);
}

void SkyTwinkles::Spawn() {
    const double a = RandomAngleTenTurns();
    // The distance is drawn evenly, not the area, so dots lie denser towards the centre.
    const int r = GetRand(ScreenConfig::Instance().Height() / 2);
    int x = 0;
    int y = 0;
    PlaceAt(a, r, &x, &y);
    dots.emplace_back(x, y, TwinkleColor::kYellow);
}
