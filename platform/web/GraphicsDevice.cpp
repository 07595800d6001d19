#include "platform/System.h"

namespace kit::system {

// The page shows the frames (PageShowsFrames), drawn by the browser with
// whatever it has; no renderer of the window's asks.
bool HasGraphicsDevice() {
    return true;
}

}  // namespace kit::system
