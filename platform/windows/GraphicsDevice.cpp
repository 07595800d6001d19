#include "platform/GraphicsDevice.h"

// Every Windows machine has a display driver behind Direct3D (Microsoft's
// own draws on the processor where no card does), so the choice is SDL's:
// it takes the accelerated renderer it finds and falls back to software.
bool HasGraphicsDevice() {
    return true;
}
