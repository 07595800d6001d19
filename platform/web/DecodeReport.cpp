#include "platform/DecodeReport.h"

#include <emscripten.h>

namespace {

// Each record: the milliseconds, and the frame they belong to, counted as
// the page counts the frames' work (the frame under way is the next).
EM_JS(void, nightglaze_decode_work, (double milliseconds), {
    const work = Module.nightglazeDecodeWork || (Module.nightglazeDecodeWork = []);
    work.push({ms : milliseconds, frame : (Module.nightglazeFrameWork || []).length});
    if (work.length > 3600)
        work.splice(0, work.length - 3600);
});

}  // namespace

namespace kit {

void ReportDecodeWork(double milliseconds) {
    nightglaze_decode_work(milliseconds);
}

}  // namespace kit
