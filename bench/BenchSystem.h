// What the benchmarks do differently on each system: their clock and the
// cores they run on (bench/posix/, bench/windows/; the build picks one).
#pragma once

#include <vector>

namespace bench {

// The clock a frame is timed by, in microseconds from an arbitrary start.
double FrameMicroseconds();
// What that clock counts, for the report.
const char* FrameClockName();

// The cores this process may run on, and pinning the calling thread to one.
std::vector<int> AllowedCores();
void PinTo(int core);

}  // namespace bench
