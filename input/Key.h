// The keyboard, by the kit's key codes (KEY_INPUT_ESCAPE and so on).
#pragma once

#include "input/InputDevice.h"

class Key : public InputDevice {
public:
    char keyState[256] = {};
    bool pressLatch[256] = {};
    bool releaseLatch[256] = {};

    static Key& Instance();

    bool IsDown(int code) override;
    bool IsPressed(int code) override;
    bool IsReleased(int code) override;

private:
    Key() = default;
};
