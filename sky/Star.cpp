#include "sky/Star.h"

#include <cmath>

#include "app/ScreenConfig.h"
#include "core/FrameTimer.h"
#include "core/GameSpace.h"
#include "core/RuleMath.h"
#include "platform/Kit.h"
#include "play/BlackHoleSet.h"
#include "play/Sight.h"

Star::Star(int* starImage, int* swallowSound) : image(starImage, 0, 0), sound(swallowSound) {
    const int w = ScreenConfig::Instance().Width();
    const int h = ScreenConfig::Instance().Height();
    // Anywhere in the sky circle. The draws are made in this order so that a
    // seed always gives the same sky.
    const int r = GetRand(h / 2);
    const double a = RandomAngle();
    x = (w - 1) / 2 + static_cast<int>(rules::Cos(a) * r);
    y = (h - 1) / 2 + static_cast<int>(rules::Sin(a) * r);
    depth = 99;
    speed = GetRand(9) + 1;
    spinStep = (GetRand(3) + 3) * 0.01;
    spinPositive = GetRand(1) != 0;
}

void Star::Update(FrameTimer& approachTimer, Sight& sight) {
    if (!alive)
        return;
    BlackHoleSet& set = *sight.blackHoles;

    // A wave end starts three steps nearer, on the shared timer's due frames.
    // An end that comes during an approach adds no steps.
    if (set.IsSpent())
        approaching = true;
    if (approaching) {
        if (approachTimer.IsDue() && approachSteps < 3) {
            depth -= speed;
            ++approachSteps;
        }
        if (approachSteps >= 3) {
            approaching = false;
            approachSteps = 0;
        }
    }
    if (depth < 0)
        depth = 0;
    // Drawn before the pull, so the picture shows the last frame's pull.
    image.SetPosition(x, y);
    image.DrawRotated(DepthScale(depth), spin);

    inRange = set.InRange(x, y, depth);
    if (inRange)
        sight.SetSighted();

    // The click was stored by the sight's last update, which also placed the
    // hole: the star binds to that hole a frame after the click.
    if (inRange && !bound && sight.Clicked() && !set.IsArmed()) {
        bound = true;
        holeIndex = set.LastPlacedIndex();
        boundDepth = depth;
        boundSpeed = speed;
    }
    if (bound && set.PullStar(x, y, depth, holeIndex)) {
        spin += spinPositive ? spinStep : -spinStep;
        if (set.Capture(x, y, depth, holeIndex)) {
            alive = false;
            sound.Play();
        }
    }
}
