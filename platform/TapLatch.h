// Presses that come and go between two looks at the input. The game reads
// the buttons and keys held at the moment it asks, once a frame; a touchpad
// tap or a very quick click can bring a button down and up again within one
// pump of the window's events, and would never be seen held. The latch keeps
// such a button or key held until the next pump.
#pragma once

#include <array>
#include <cstdint>

namespace kit {

// One input event as the pump sees it.
struct InputEvent {
    enum class Kind { ButtonDown, ButtonUp, KeyDown, KeyUp };
    Kind kind = Kind::ButtonDown;
    // A MOUSE_INPUT_ bit for a button, a KEY_INPUT_ code for a key.
    int code = 0;
};

class TapLatch {
public:
    // The start of a pump, before its events are read: last pump's taps are
    // over.
    void BeginPump();
    void Feed(const InputEvent& event);
    // The buttons held now (MOUSE_INPUT_ bits) with this pump's taps added.
    int Buttons(int held) const { return held | buttonsTapped; }
    // Marks this pump's tapped keys in a 256-entry key state buffer.
    void AddKeys(char* keyState) const;

    // Went down during this pump; and went down and came up again.
    int buttonsDown = 0;
    int buttonsTapped = 0;
    std::array<uint8_t, 256> keysDown{};
    std::array<uint8_t, 256> keysTapped{};
};

}  // namespace kit
