// The kit's trace: one entry per kit call of interest, kept while tests
// and tools ask for it. The kit's operations append to it; the entries live
// in KitState with the rest of the state that ResetForTests clears.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace kit {

// One entry per kit call of interest: loads (op "LoadGraph", "LoadBlendGraph",
// "LoadSoundMem" with the file in text and the handle in args[0]), draws (op
// is the function's name, args in call order, a string argument in text),
// plays, stops and volume changes, MakeScreen, GetDrawScreenGraph,
// GraphFilter, SetMouseDispFlag, SetMousePoint, ScreenFlip and
// ClearDrawScreen. DrawPixel is traced too; tests that do not want it filter
// it out.
struct TraceEntry {
    std::string op;
    std::vector<double> args;
    std::string text;
    int frame = 0;  // FlipCount when the call was made
};
void EnableTrace(bool on);
// Appends an entry when the trace is on. The kit's own operations call it; the
// mixer traces its sound calls through it too.
void TraceCall(const char* op, std::initializer_list<double> args, const char* text = "");
void ClearTrace();
const std::vector<TraceEntry>& Trace();

}  // namespace kit
