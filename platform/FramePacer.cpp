#include "platform/FramePacer.h"

#include <algorithm>

namespace kit {

FramePacer::FramePacer(uint64_t ticks, int fps)
    : ticksPerSecond(ticks), period(ticks / static_cast<uint64_t>(fps > 0 ? fps : 60)) {}

void FramePacer::Calibrate(const std::vector<uint64_t>& presentTimes) {
    vsyncPaced = false;
    if (presentTimes.size() < 3)
        return;
    std::vector<uint64_t> intervals;
    for (size_t i = 1; i < presentTimes.size(); ++i) {
        intervals.push_back(presentTimes[i] - presentTimes[i - 1]);
    }
    std::sort(intervals.begin(), intervals.end());
    const uint64_t median = intervals[intervals.size() / 2];
    // Within about 8% of the period: a 60 Hz display with working vsync. A
    // 144 Hz display, or presents that return at once, fall outside.
    vsyncPaced = median * 100 >= period * 92 && median * 100 <= period * 108;
}

uint64_t FramePacer::Deadline(uint64_t now) {
    if (vsyncPaced) {
        deadline = now;
        return now;
    }
    if (!started) {
        started = true;
        deadline = now;
        return now;
    }
    deadline += period;
    if (now > deadline + period * static_cast<uint64_t>(maxLagPeriods))
        deadline = now;
    return deadline;
}

void FramePacer::Presented(uint64_t now) {
    if (vsyncPaced && lastPresent != 0) {
        // Presents that keep coming faster than the frame rate mean the window
        // went to a faster display (or vsync was turned off under us): from
        // then on the deadlines pace the game.
        const uint64_t interval = now - lastPresent;
        fastFrames = interval * 100 < period * 90 ? fastFrames + 1 : 0;
        if (fastFrames >= 30) {
            vsyncPaced = false;
            started = true;
            deadline = now;
        }
    }
    lastPresent = now;
}

}  // namespace kit
