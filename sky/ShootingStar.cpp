#include "sky/ShootingStar.h"

#include <cmath>

#include "app/ScreenConfig.h"
#include "core/GameSpace.h"
#include "core/RuleMath.h"
#include "play/BlackHoleSet.h"
#include "play/Sight.h"

namespace {

// The two ends of a path are at least this far apart (squared pixels).
constexpr int kMinPathLengthSquared = 200 * 200;
constexpr int kFieldMargin = 10;
// One in this many wave ends announces a shooting star.
constexpr int kLaunchChance = 10;

}  // namespace

ShootingStar::ShootingStar(int* starImage, int* swallowSound)
    : image(starImage, 0, 0), sound(swallowSound) {}

void ShootingStar::Launch() {
    const ScreenConfig& screen = ScreenConfig::Instance();
    const int centreX = screen.Width() / 2;
    const int centreY = screen.Height() / 2;
    const int radius = screen.Height() / 2;
    int endX = 0;
    int endY = 0;
    do {
        const double a = RandomAngleTenTurns();
        x = centreX + static_cast<int>(rules::Cos(a) * radius);
        y = centreY - static_cast<int>(rules::Sin(a) * radius);
        const double b = RandomAngleTenTurns();
        endX = centreX + static_cast<int>(rules::Cos(b) * radius);
        endY = centreY - static_cast<int>(rules::Sin(b) * radius);
        direction = rules::Atan2(endY - y, endX - x);
    } while ((endX - x) * (endX - x) + (endY - y) * (endY - y) < kMinPathLengthSquared);

    depth = 100.0;
    path[0] = static_cast<int>(x);
    path[1] = static_cast<int>(y);
    path[2] = endX;
    path[3] = endY;
    falling = bound = inRange = pulled = false;
    holeIndex = 0;
    spin = 0;
    spinStep = (GetRand(3) + 3) * 0.01;
    if (GetRand(1) != 0)
        spinStep = -spinStep;
    // The blink goes on from where the last shooting star left it.
    active = true;
}

bool ShootingStar::IsInsideField() const {
    const ScreenConfig& screen = ScreenConfig::Instance();
    const double dx = x - screen.Width() / 2;
    const double dy = y - screen.Height() / 2;
    const double reach = screen.Height() / 2 + kFieldMargin;
    return dx * dx + dy * dy < reach * reach;
}

void ShootingStar::Update(Sight& sight) {
    BlackHoleSet& holes = *sight.blackHoles;
    if (holes.IsSpent() && GetRand(kLaunchChance - 1) == 0)
        Launch();
    if (!active)
        return;

    if (blinkTimer.IsDue())
        pathVisible = !pathVisible;
    blinkTimer.Tick();
    if (!falling && pathVisible) {
        DrawLine(path[0], path[1], path[2], path[3], GetColor(255, 255, 255), 1);
    }

    // It shows itself once the wave's last hole is placed.
    if (holes.IsFull())
        falling = true;

    if (falling || pulled) {
        image.SetPosition(static_cast<int>(x), static_cast<int>(y));
        image.DrawRotated(DepthScale(depth), spin);
    }
    if (falling && !pulled) {
        x += rules::Cos(direction) * kFlightStep;
        y += rules::Sin(direction) * kFlightStep;
    }

    inRange = holes.CrossesPath(path[0], path[1], path[2], path[3]);
    if (inRange)
        sight.SetSighted();

    bool swallowed = false;
    if (IsInsideField()) {
        // The click seen here placed its hole in the last frame; once the
        // stock is used up, no click binds any more.
        if (inRange && !bound && sight.Clicked() && !holes.IsArmed()) {
            const int index = holes.LastPlacedIndex();
            if (index >= 0 && index < BlackHoleSet::kSlots) {
                bound = true;
                holeIndex = index;
            }
        }
        if (bound) {
            pulled = holes.PullShootingStar(x, y, depth, holeIndex);
            if (pulled) {
                spin += spinStep;
                swallowed = holes.Capture(static_cast<int>(x), static_cast<int>(y),
                                          static_cast<int>(depth), holeIndex);
            }
        }
        if (!swallowed)
            return;
    }
    End(swallowed);
}

void ShootingStar::End(bool swallowed) {
    active = falling = bound = inRange = pulled = false;
    holeIndex = 0;
    // One that leaves the sky goes silently.
    if (swallowed)
        sound.Play();
}
