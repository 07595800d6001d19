#include "platform/DisplayScale.h"

namespace kit::system {

// On the desktop a window asked for at the frame's size is the frame's size
// in the window system's units; where those are larger than pixels, SDL
// reports the larger drawable and the frame is scaled into it.
void PrepareDisplayScale() {}

WindowExtent FirstWindowSize(int frameWidth, int frameHeight) {
    return WindowExtent{frameWidth, frameHeight};
}

}  // namespace kit::system
