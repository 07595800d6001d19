// Keyboard and mouse: from the window, or from the test's script when
// headless.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/Headless.h"
#include "platform/KeyMap.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/KitTrace.h"
#include "platform/KitWindow.h"

namespace {

kit::KitState& State() {
    return kit::KitState::Instance();
}

}  // namespace

// Fills 256 bytes indexed by key code, so the caller's buffer must hold that many; a null buffer
// gives -1.
int GetHitKeyStateAll(char* keyStateBuffer) {
    if (keyStateBuffer == nullptr)
        return -1;
    kit::KitState& s = State();
    if (s.window) {
        // Cleared first because the loop writes only the held keys.
        std::memset(keyStateBuffer, 0, 256);
        int count = 0;
        const Uint8* held = SDL_GetKeyboardState(&count);
        for (int scancode = 0; scancode < count; ++scancode) {
            if (!held[scancode])
                continue;
            // Two scancodes can share a code: Return and keypad Enter both set byte 0x1C. Since
            // the loop only ever writes ones, letting go of one cannot hide the other.
            const int code = kit::KeyCodeFromScancode(scancode);
            if (code >= 0 && code < 256)
                keyStateBuffer[code] = 1;
        }
    } else {
        std::memcpy(keyStateBuffer, s.keys.data(), 256);
    }
    // Must follow both branches: each overwrites the whole buffer and would wipe out taps added
    // earlier.
    s.taps.AddKeys(keyStateBuffer);
    return 0;
}

int GetMouseInput() {
    kit::KitState& s = State();
    int held = s.mouseButtons;
    // With a window, its buttons replace the scripted ones and the returned position is dropped.
    if (s.window)
        s.window->Mouse(&held);
    return s.taps.Buttons(held);
}

int GetMousePoint(int* x, int* y) {
    kit::KitState& s = State();
    kit::FramePoint p;
    if (s.window) {
        p = s.window->Mouse(nullptr);
    } else {
        p.x = s.mouseX;
        p.y = s.mouseY;
    }
    // Either pointer may be null when the caller wants one coordinate only.
    if (x != nullptr)
        *x = p.x;
    if (y != nullptr)
        *y = p.y;
    return 0;
}

int SetMousePoint(int x, int y) {
    kit::TraceCall("SetMousePoint", {double(x), double(y)});
    kit::KitState& s = State();
    if (s.window) {
        s.window->WarpMouse(x, y);
    } else {
        s.mouseX = x;
        s.mouseY = y;
    }
    return 0;
}

int SetMouseDispFlag(int flag) {
    kit::TraceCall("SetMouseDispFlag", {double(flag)});
    kit::KitState& s = State();
    // Remembered without a window too, so that CursorVisible can answer in headless mode.
    s.cursorVisible = flag != FALSE;
    if (s.window)
        s.window->SetCursorVisible(s.cursorVisible);
    return 0;
}

namespace kit {

void SetMouse(int x, int y) {
    State().mouseX = x;
    State().mouseY = y;
}

void SetMouseButtons(int buttons) {
    State().mouseButtons = buttons;
}

// Codes outside 0..255 are ignored; a key set down stays held until it is set up or
// ReleaseAllInput runs.
void SetKey(int keyCode, bool down) {
    if (keyCode >= 0 && keyCode < 256)
        State().keys[keyCode] = down ? 1 : 0;
}

void ReleaseAllInput() {
    State().mouseButtons = 0;
    State().keys.fill(0);
    // Queued events go as well, or a press still waiting would hold its button or key again after
    // the release.
    State().scriptedEvents.clear();
    State().taps.BeginPump();
}

// Only appends to the queue, in call order: mouseButtons is untouched here, so queueing a press is
// not the same as SetMouseButtons, which takes effect at once.
void QueueMouseButton(int button, bool down) {
    using Kind = InputEvent::Kind;
    State().scriptedEvents.push_back({down ? Kind::ButtonDown : Kind::ButtonUp, button});
}

void QueueKey(int keyCode, bool down) {
    using Kind = InputEvent::Kind;
    State().scriptedEvents.push_back({down ? Kind::KeyDown : Kind::KeyUp, keyCode});
}

bool CursorVisible() {
    return State().cursorVisible;
}

}  // namespace kit
