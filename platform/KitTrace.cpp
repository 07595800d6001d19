/*
 * Appends kit calls to the list in KitState while tracing is on; switching it off stops new
 * entries but keeps those already there.
 */
#include "platform/KitTrace.h"

#include "platform/KitState.h"

namespace kit {

void EnableTrace(bool on) {
    KitState::Instance().traceOn = on;
}

void ClearTrace() {
    KitState::Instance().trace.clear();
}

const std::vector<TraceEntry>& Trace() {
    return KitState::Instance().trace;
}

void TraceCall(const char* op, std::initializer_list<double> args, const char* text) {
    KitState& s = KitState::Instance();
    if (!s.traceOn)
        return;
    TraceEntry entry;
    // Null becomes empty text, since a std::string cannot be built from null.
    entry.op = op != nullptr ? op : "";
    entry.args.assign(args.begin(), args.end());
    entry.text = text != nullptr ? text : "";
    entry.frame = s.flips;
    s.trace.push_back(std::move(entry));
}

}  // namespace kit
