#include "platform/System.h"

namespace kit::system {

// The page's canvas always has WebGL behind it, drawn by the browser.
bool HasGraphicsDevice() {
    return true;
}

}  // namespace kit::system
