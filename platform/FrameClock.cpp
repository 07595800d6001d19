/*
 * Keeps one shared clock, built on first use with workBegan at 0.
 */
#include "platform/FrameClock.h"

namespace kit {

FrameClock& FrameClock::Instance() {
    static FrameClock clock;
    return clock;
}

}  // namespace kit
