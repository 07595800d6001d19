// What the game's input calls answer from: the cursor in frame pixels, the
// held mouse buttons and keys, and the quick presses of the last pump. The
// screen's pump is the one place where devices write here (the window's
// mouse and keyboard, or the test's script); between two pumps nothing
// changes but a warp of the cursor, so every object that asks within one
// frame sees the same input.
#pragma once

#include <array>
#include <vector>

#include "platform/TapLatch.h"

namespace kit {

struct InputState {
    // The devices that can move the cursor. The one that moved it last
    // places it until another one moves it, so that a mouse lying still
    // does not pull back a cursor that another device has moved.
    enum class Pointer { kMouse };

    int cursorX = 0;
    int cursorY = 0;
    Pointer pointer = Pointer::kMouse;
    // MOUSE_INPUT_ bits held now, by every device together.
    int buttons = 0;
    // 1 for a held key, by KEY_INPUT_ code.
    std::array<char, 256> keys{};
    TapLatch taps;
    // Events the test's script queued for the next pump; only the headless
    // screen takes them.
    std::vector<InputEvent> queued;
};

}  // namespace kit
