/*
 * Steps through the owner's picture handles in a loop, drawing one per update.
 */
#include "play/Animation.h"

#include "platform/Kit.h"

Animation::Animation(const int* handles, int frameCount, int interval, int px, int py)
    : frames(handles), count(frameCount), x(px), y(py), frameTimer(interval) {}

void Animation::SetPosition(int px, int py) {
    x = px;
    y = py;
}

void Animation::Update() {
    // A zero count would make the remainder below divide by zero.
    if (count <= 0 || frames == nullptr)
        return;
    if (frameTimer.IsDue())
        current = (current + 1) % count;
    DrawGraph(x, y, frames[current], TRUE);
    frameTimer.Tick();
}
