// What decoding sounds between frames took of a frame, for the browser's
// measurements (the page records it beside each frame's work); nothing
// elsewhere, where a worker decodes.
#pragma once

namespace kit {

void ReportDecodeWork(double milliseconds);

}  // namespace kit
