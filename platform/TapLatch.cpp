#include "platform/TapLatch.h"

namespace kit {

void TapLatch::BeginPump() {
    buttonsDown = 0;
    buttonsTapped = 0;
    keysDown.fill(0);
    keysTapped.fill(0);
}

void TapLatch::Feed(const InputEvent& event) {
    const bool key =
        event.kind == InputEvent::Kind::KeyDown || event.kind == InputEvent::Kind::KeyUp;
    if (key && (event.code < 0 || event.code >= 256))
        return;
    switch (event.kind) {
        case InputEvent::Kind::ButtonDown:
            buttonsDown |= event.code;
            break;
        case InputEvent::Kind::ButtonUp:
            // Only a press of this very pump counts: a button held since an
            // earlier frame was seen held then, and its release is plain.
            buttonsTapped |= buttonsDown & event.code;
            break;
        case InputEvent::Kind::KeyDown:
            keysDown[event.code] = 1;
            break;
        case InputEvent::Kind::KeyUp:
            keysTapped[event.code] |= keysDown[event.code];
            break;
    }
}

void TapLatch::AddKeys(char* keyState) const {
    for (int code = 0; code < 256; ++code) {
        if (keysTapped[code])
            keyState[code] = 1;
    }
}

}  // namespace kit
