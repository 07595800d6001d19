// The mouse: buttons 0 left, 1 right, 2 middle, 3 and 4 the extra buttons;
// positions in frame pixels.
#pragma once

#include "input/InputDevice.h"

class Mouse : public InputDevice {
public:
    bool pressLatch[5] = {};
    bool releaseLatch[5] = {};

    // Built on first use; shows the system cursor.
    static Mouse& Instance();

    bool IsDown(int button) override;
    bool IsPressed(int button) override;
    bool IsReleased(int button) override;
    void GetPoint(int* x, int* y);
    void SetPoint(int x, int y);
    void SetVisible(bool show);

private:
    Mouse();
};
