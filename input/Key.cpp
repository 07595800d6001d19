#include "input/Key.h"

#include "platform/Kit.h"

namespace {
bool ValidCode(int code) {
    return code >= 0 && code < 256;
}
}  // namespace

Key& Key::Instance() {
    static Key instance;
    return instance;
}

bool Key::IsDown(int code) {
    GetHitKeyStateAll(keyState);
    // A code outside the table is never down rather than a read past it.
    return ValidCode(code) && keyState[code] == 1;
}

bool Key::IsPressed(int code) {
    return ValidCode(code) && PressEdge(pressLatch[code], code);
}

bool Key::IsReleased(int code) {
    return ValidCode(code) && ReleaseEdge(releaseLatch[code], code);
}
