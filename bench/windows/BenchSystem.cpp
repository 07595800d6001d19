#include "bench/BenchSystem.h"

#include <windows.h>

namespace bench {

// The wall clock: a thread's processor time (GetThreadTimes) ticks by
// 10 ms or more on Windows and under Wine, coarser than a frame.
double FrameMicroseconds() {
    static const double perMicrosecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1e6;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / perMicrosecond;
}

const char* FrameClockName() {
    return "wall clock";
}

std::vector<int> AllowedCores() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    std::vector<int> cores;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        return {0};
    for (int core = 0; core < static_cast<int>(8 * sizeof process); ++core) {
        if (process & (DWORD_PTR{1} << core))
            cores.push_back(core);
    }
    return cores;
}

void PinTo(int core) {
    SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << core);
}

}  // namespace bench
