#include "app/Backdrop.h"

#include <cmath>

#include "app/ScreenConfig.h"
#include "platform/Kit.h"

void Comet::Update(int centerX, int centerY) {
    x = static_cast<int>(centerX + std::cos(angle) * radius);
    y = static_cast<int>(centerY - std::sin(angle) * radius);
    DrawPixel(x, y, GetColor(red, green, blue));
    // Clockwise on the screen, whose y axis points down.
    angle -= 0.005;
    if (lifeTimer.IsDue())
        alive = false;
    lifeTimer.Tick();
}

void TrailDot::Update() {
    DrawPixel(x, y, GetColor(red, green, blue));
    --red;
    --green;
    --blue;
    if (red <= 0)
        alive = false;
}

Backdrop::Backdrop()
    : centerX(ScreenConfig::Instance().Width() / 4),
      centerY(ScreenConfig::Instance().Height() * 3 / 4) {}

namespace {

// Updates the living dots and drops the dead ones, keeping the order.
void UpdateTrails(std::list<TrailDot>& trails) {
    for (auto it = trails.begin(); it != trails.end();) {
        if (it->alive) {
            it->Update();
            ++it;
        } else {
            it = trails.erase(it);
        }
    }
}

}  // namespace

void Backdrop::Update() {
    if (phaseTimer.IsDue())
        fading = true;

    if (!fading) {
        if (emitTimer.IsDue()) {
            const int radius = GetRand(600);
            const double angle = GetRand(6283184) * 0.00001;
            comets.emplace_back(radius, angle);
        }
        for (auto it = comets.begin(); it != comets.end();) {
            if (it->alive) {
                it->Update(centerX, centerY);
                trails.emplace_back(it->x, it->y);
                ++it;
            } else {
                it = comets.erase(it);
            }
        }
        UpdateTrails(trails);
    } else {
        comets.clear();
        UpdateTrails(trails);
        if (trails.empty()) {
            const ScreenConfig& screen = ScreenConfig::Instance();
            centerX = GetRand(screen.Width() + 40) - 20;
            centerY = GetRand(screen.Height() + 40) - 20;
            fading = false;
        }
    }

    emitTimer.Tick();
    // Looked at after the step: the update that ends a fade ticks the phase
    // timer, which is still due and so starts its next cycle.
    if (!fading)
        phaseTimer.Tick();
}
