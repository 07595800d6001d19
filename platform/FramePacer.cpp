#include "platform/FramePacer.h"

#include <algorithm>

namespace kit {

FramePacer::FramePacer(uint64_t ticks, int fps)
    : ticksPerSecond(ticks), period(ticks / static_cast<uint64_t>(fps > 0 ? fps : 60)) {}

void FramePacer::Calibrate(const std::vector<uint64_t>& presentTimes) {
    measuring = false;
    measured.clear();
    measured.shrink_to_fit();
    vsyncPaced = false;
    retraceTooSlow = false;
    windowPresents = 0;
    if (presentTimes.size() < 3)
        return;
    std::vector<uint64_t> intervals;
    for (size_t i = 1; i < presentTimes.size(); ++i) {
        intervals.push_back(presentTimes[i] - presentTimes[i - 1]);
    }
    std::sort(intervals.begin(), intervals.end());
    const uint64_t median = intervals[intervals.size() / 2];
    // Within 3% of the period: a 60 Hz (or 59.94 Hz) display with working
    // vsync. A 144 Hz display, presents that return at once, or a retrace
    // imitated with sleeps that run late, fall outside.
    vsyncPaced = median * 100 >= period * 97 && median * 100 <= period * 103;
    // A retrace that is not the frame rate's and not at least twice as fast
    // (62.5 Hz, 50 Hz, a fake one) would make every deadline wait for it
    // again, late by up to its period: the present must not wait for it.
    retraceTooSlow = median * 100 > period * 103 || (!vsyncPaced && median * 2 > period);
}

uint64_t FramePacer::Deadline(uint64_t now) {
    if (vsyncPaced || measuring) {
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

void FramePacer::Presented(uint64_t before, uint64_t after) {
    if (measuring) {
        Measure(after);
        lastPresent = after;
        return;
    }
    if (vsyncPaced && lastPresent != 0) {
        // Presents that keep coming faster than the frame rate mean the window
        // went to a faster display (or vsync was turned off under us); presents
        // that keep coming late although the frame's own work was short mean
        // the retrace is slower than it seemed. Either way the deadlines pace
        // the game from then on.
        const uint64_t interval = after - lastPresent;
        const uint64_t work = before - lastPresent;
        fastFrames = interval * 100 < period * 90 ? fastFrames + 1 : 0;
        slowFrames = interval * 100 > period * 104 && work * 100 < period * 70 ? slowFrames + 1 : 0;
        if (slowFrames >= 30)
            retraceTooSlow = true;
        bool windowFast = false;
        if (windowPresents == 0)
            windowStart = lastPresent;
        if (++windowPresents == kWindowPresents) {
            const uint64_t span = after - windowStart;
            const uint64_t periods = period * kWindowPresents;
            windowFast = span * 100 < periods * 97;
            if (windowFast && span * 2 > periods)
                retraceTooSlow = true;
            windowPresents = 0;
        }
        if (fastFrames >= 30 || slowFrames >= 30 || windowFast) {
            vsyncPaced = false;
            started = true;
            deadline = after;
        }
    }
    lastPresent = after;
}

void FramePacer::Measure(uint64_t presentTime) {
    measured.push_back(presentTime);
    const size_t count = measured.size();
    const auto fast = [&](size_t i) { return (measured[i] - measured[i - 1]) * 100 < period * 90; };
    const bool noRetrace =
        count >= size_t(kSettlingPresents) + 2 && fast(count - 1) && fast(count - 2);
    if (!noRetrace && count < size_t(kMeasuredPresents))
        return;
    const std::vector<uint64_t> times(measured.begin() + kSettlingPresents, measured.end());
    Calibrate(times);
    if (!vsyncPaced) {
        // The schedule starts at this present.
        started = true;
        deadline = presentTime;
    }
}

}  // namespace kit
