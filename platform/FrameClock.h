// When the frame's work began: the moment ScreenFlip hands the game its next
// frame, after the wait for the display. The work done between frames where
// there are no threads (sounds decoded in slices, the page's pictures
// decoded ahead) takes only what the frame leaves of its time.
#pragma once

#include <cstdint>

namespace kit {

struct FrameClock {
    // Performance counter; 0 until the session's first frame has begun.
    uint64_t workBegan = 0;

    static FrameClock& Instance();
};

}  // namespace kit
