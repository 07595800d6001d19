// A frame counter that becomes due every `period` frames. Owners usually test
// IsDue first and Tick at the end of their update, so with period N the due
// updates are N+1, 2N+1, ... A due timer stays due until somebody ticks it.
#pragma once

class FrameTimer {
public:
    int period = 0;
    int count = 0;

    FrameTimer() = default;
    explicit FrameTimer(int framePeriod) : period(framePeriod) {}

    void Tick() {
        if (count >= period)
            count = 0;
        ++count;
    }
    bool IsDue() const { return count >= period; }
};
