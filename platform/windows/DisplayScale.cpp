#include "platform/DisplayScale.h"

#include <SDL.h>

#include <cmath>

namespace kit::system {

void PrepareDisplayScale() {
    // The manifest declares the game aware of each monitor's scale, so that
    // Windows does not stretch (and blur) its window; said again here for a
    // program started without the manifest.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    // SDL's own scaling, which gives window sizes and the pointer in points
    // of 1/96 inch, stays off: SDL 2.26 makes the software renderer's window
    // image in points too, so at 150 % the picture filled only the top-left
    // two thirds of the window. Everything stays in pixels instead, the
    // window is made large enough (FirstWindowSize), and the frame is scaled
    // into it as into a window of any size.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "0");
}

WindowExtent FirstWindowSize(int frameWidth, int frameHeight) {
    // The window opens centred on the first display: its scale decides.
    float dpi = 96.0f;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0 || !(dpi > 0.0f))
        dpi = 96.0f;
    const int roundDpi = static_cast<int>(std::lround(dpi));
    int roomWidth = 0;
    int roomHeight = 0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // The room left by the taskbar, less the window's title bar and
        // edges (about 40 and 16 pixels at 96 dpi).
        roomWidth = usable.w - 16 * roundDpi / 96;
        roomHeight = usable.h - 40 * roundDpi / 96;
    }
    return FirstWindowExtent(frameWidth, frameHeight, roundDpi, roomWidth, roomHeight);
}

}  // namespace kit::system
