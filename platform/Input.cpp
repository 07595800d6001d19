// Keyboard and mouse: the answers are what the screen's last pump left in
// the kit's input state (platform/InputState.h), from the window's devices
// or the test's script alike.
#include <cstring>

#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/KitTrace.h"

namespace {

kit::KitState& State() {
    return kit::KitState::Instance();
}

}  // namespace

int GetHitKeyStateAll(char* keyStateBuffer) {
    if (keyStateBuffer == nullptr)
        return -1;
    const kit::InputState& input = State().input;
    std::memcpy(keyStateBuffer, input.keys.data(), 256);
    input.taps.AddKeys(keyStateBuffer);
    return 0;
}

int GetMouseInput() {
    const kit::InputState& input = State().input;
    return input.taps.Buttons(input.buttons);
}

int GetMousePoint(int* x, int* y) {
    const kit::InputState& input = State().input;
    if (x != nullptr)
        *x = input.cursorX;
    if (y != nullptr)
        *y = input.cursorY;
    return 0;
}

int SetMousePoint(int x, int y) {
    kit::TraceCall("SetMousePoint", {double(x), double(y)});
    kit::KitState& s = State();
    // The game sees the cursor where it put it at once; the system's cursor
    // follows, and so does what the next pump reads of it.
    s.input.cursorX = x;
    s.input.cursorY = y;
    s.screen->WarpCursor(x, y);
    return 0;
}

int SetMouseDispFlag(int flag) {
    kit::TraceCall("SetMouseDispFlag", {double(flag)});
    kit::KitState& s = State();
    s.cursorVisible = flag != FALSE;
    s.screen->SetCursorVisible(s.cursorVisible);
    return 0;
}

namespace kit {

void SetMouse(int x, int y) {
    State().input.cursorX = x;
    State().input.cursorY = y;
}

void SetMouseButtons(int buttons) {
    State().input.buttons = buttons;
}

void SetKey(int keyCode, bool down) {
    if (keyCode >= 0 && keyCode < 256)
        State().input.keys[keyCode] = down ? 1 : 0;
}

void ReleaseAllInput() {
    kit::InputState& input = State().input;
    input.buttons = 0;
    input.keys.fill(0);
    input.queued.clear();
    input.taps.BeginPump();
}

void QueueMouseButton(int button, bool down) {
    using Kind = InputEvent::Kind;
    State().input.queued.push_back({down ? Kind::ButtonDown : Kind::ButtonUp, button});
}

void QueueKey(int keyCode, bool down) {
    using Kind = InputEvent::Kind;
    State().input.queued.push_back({down ? Kind::KeyDown : Kind::KeyUp, keyCode});
}

bool CursorVisible() {
    return State().cursorVisible;
}

}  // namespace kit
