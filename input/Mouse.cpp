/*
 * Answers button queries from the kit's button mask, with a latch per button for edges, and passes
 * cursor calls on to the kit.
 */
#include "input/Mouse.h"

#include "platform/Kit.h"

namespace {
bool ValidButton(int button) {
    return button >= 0 && button < 5;
}
}  // namespace

Mouse::Mouse() {
    SetMouseDispFlag(TRUE);
}

Mouse& Mouse::Instance() {
    static Mouse instance;
    return instance;
}

bool Mouse::IsDown(int button) {
    // Button 2 tests bit 4 of the mask.
    return ValidButton(button) && (GetMouseInput() & (1 << button)) != 0;
}

bool Mouse::IsPressed(int button) {
    // The range check comes first because the button indexes the latches.
    return ValidButton(button) && PressEdge(pressLatch[button], button);
}

bool Mouse::IsReleased(int button) {
    return ValidButton(button) && ReleaseEdge(releaseLatch[button], button);
}

void Mouse::GetPoint(int* x, int* y) {
    GetMousePoint(x, y);
}

void Mouse::SetPoint(int x, int y) {
    SetMousePoint(x, y);
}

void Mouse::SetVisible(bool show) {
    SetMouseDispFlag(show ? TRUE : FALSE);
}
