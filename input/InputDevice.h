// The shared face of the keyboard and the mouse: held state and edge
// detection. Every query asks the kit for the state at the moment it is made;
// nothing is polled at a fixed point of the frame, so the order of the frame
// decides who sees a press first.
#pragma once

class InputDevice {
public:
    virtual bool IsDown(int code) = 0;
    virtual bool IsPressed(int code) = 0;
    virtual bool IsReleased(int code) = 0;

protected:
    ~InputDevice() = default;

    // A press is reported once, to the first query that sees the code down;
    // the latch re-arms only when a later query sees it up.
    bool PressEdge(bool& latch, int code) {
        if (!latch && IsDown(code)) {
            latch = true;
            return true;
        }
        if (latch && !IsDown(code))
            latch = false;
        return false;
    }
    bool ReleaseEdge(bool& latch, int code) {
        if (latch && !IsDown(code)) {
            latch = false;
            return true;
        }
        if (!latch && IsDown(code))
            latch = true;
        return false;
    }
};
