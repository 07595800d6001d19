#include "bench/BenchSystem.h"

#include <sched.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace bench {

namespace {

// The thread's processor time, which leaves out the time the thread waits
// for the processor on a busy machine; NIGHTGLAZE_BENCH_CLOCK=wall takes the
// wall clock instead, to set the figures beside a system whose thread times
// are too coarse to time a frame by (Wine's tick by 10 ms).
bool WallClock() {
    static const bool wall = [] {
        const char* clock = std::getenv("NIGHTGLAZE_BENCH_CLOCK");
        return clock != nullptr && std::strcmp(clock, "wall") == 0;
    }();
    return wall;
}

}  // namespace

double FrameMicroseconds() {
    timespec now{};
    clock_gettime(WallClock() ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

const char* FrameClockName() {
    return WallClock() ? "wall clock" : "thread processor time";
}

std::vector<int> AllowedCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &allowed))
            cores.push_back(core);
    }
    return cores;
}

void PinTo(int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    sched_setaffinity(0, sizeof set, &set);
}

}  // namespace bench
