#include "platform/System.h"

#include <SDL.h>

#include <time.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cerrno>

namespace kit::system {

namespace {
// How long before a deadline the sleep ends and the counter is watched.
constexpr uint64_t kSpinMicroseconds = 1000;
}  // namespace

void WaitForDeadline(uint64_t deadline) {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now >= deadline)
        return;
    // Sleep until a little before the deadline (a sleep overshoots by tens of
    // microseconds, more on a busy machine), then watch the counter for the
    // rest. The watching does not give the processor away: a yield on a busy
    // machine can lose it for a whole time slice.
    const uint64_t marginTicks = frequency * kSpinMicroseconds / 1000000;
    if (deadline - now > marginTicks) {
        const uint64_t sleepNs = (deadline - now - marginTicks) * 1000000000 / frequency;
        timespec request{static_cast<time_t>(sleepNs / 1000000000),
                         static_cast<long>(sleepNs % 1000000000)};
        timespec left{};
        while (nanosleep(&request, &left) != 0 && errno == EINTR)
            request = left;
    }
    while (SDL_GetPerformanceCounter() < deadline) {
#if defined(__SSE2__)
        _mm_pause();
#endif
    }
}

std::launch BackgroundLaunch() {
    return std::launch::async;
}

void SessionStarted() {}
void SessionEnded() {}
void SetHideCallback(void (*)()) {}

}  // namespace kit::system
