// Whether the machine has a graphics device that an accelerated renderer
// could drive; without one the window draws through SDL's software renderer.
#pragma once

bool HasGraphicsDevice();
