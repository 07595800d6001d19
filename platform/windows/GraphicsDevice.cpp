#include "platform/System.h"

namespace kit::system {

// Every Windows machine has a display driver behind Direct3D (Microsoft's
// own draws on the processor where no card does), so the choice is SDL's:
// it takes the accelerated renderer it finds and falls back to software.
bool HasGraphicsDevice() {
    return true;
}

}  // namespace kit::system
