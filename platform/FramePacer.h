// Holds the game at a fixed frame rate, whatever the display does. Where the
// display's presents really come once per frame period, the present itself
// paces the game; otherwise (no vsync, or a faster display) the game waits
// for absolute deadlines on the performance counter, so that sleeping late
// now and then does not add up to drift.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

class FramePacer {
public:
    FramePacer(uint64_t ticks, int fps);

    // Decides from the times of a few presents made back to back whether the
    // present waits for a retrace of the right rate.
    void Calibrate(const std::vector<uint64_t>& presentTimes);
    // The moment the coming present should be made, given the time now; a
    // moment not after `now` means "at once". Call once per frame.
    uint64_t Deadline(uint64_t now);
    // The times just before the present was asked for and just after it
    // returned; in vsync mode they keep checking that the presents still come
    // at the frame rate.
    void Presented(uint64_t before, uint64_t after);

    // Until Calibrate is called, the game's first presents are the
    // measurement: they are made at once and timed, and after
    // kMeasuredPresents of them (the first kSettlingPresents not counted) (or as soon as two in a
    // row come back faster than the frame rate, so no retrace holds them) Calibrate decides.
    static constexpr int kMeasuredPresents = 14;
    // The first presents may return at once while the display's queue fills.
    static constexpr int kSettlingPresents = 3;
    bool measuring = true;
    std::vector<uint64_t> measured;

    uint64_t ticksPerSecond = 0;
    uint64_t period = 0;
    bool vsyncPaced = false;
    // The retrace comes less often than the frame rate asks (a 50 Hz display,
    // or a retrace imitated with sleeps that run late), or a little more often
    // (62.5 Hz): the present must not wait for it at all, or the game runs
    // slow or unevenly.
    bool retraceTooSlow = false;
    uint64_t deadline = 0;
    bool started = false;
    // After a stall of more than this many periods the schedule starts anew
    // from now, instead of running frames flat out to catch up.
    int maxLagPeriods = 4;
    // Intervals between presents in vsync mode, to notice a change of display.
    uint64_t lastPresent = 0;
    int fastFrames = 0;
    int slowFrames = 0;
    // A second of presents in vsync mode, to notice a retrace only a little
    // faster than the frame rate (62.5 Hz), which no single interval shows
    // against the jitter and which a busy start can hide from Calibrate.
    static constexpr int kWindowPresents = 60;
    uint64_t windowStart = 0;
    int windowPresents = 0;

private:
    void Measure(uint64_t presentTime);
};

}  // namespace kit
