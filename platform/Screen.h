// Where the frames go and where the input comes from. A session has one,
// chosen as it starts: headless (the frame stays in memory and the input is
// the test's script), or the system's window, which the build picks: an SDL
// window with a renderer on the desktop (desktop/WindowScreen.cpp), the
// page's own picture over SDL's canvas in the browser (web/WindowScreen.cpp).
// The rest of the kit talks to this interface alone and never asks which
// one runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/InputState.h"

namespace kit {

class KitImage;

class Screen {
public:
    virtual ~Screen() = default;

    // Shows the frame and holds the game to the frame rate.
    virtual void Present(const uint32_t* frame) = 0;
    // Takes in what the devices did since the last pump: the buttons, keys
    // and cursor of `input` follow them, and a request to close the window
    // sets `closeRequested`.
    virtual void Pump(InputState& input, bool& closeRequested) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetWindowed(bool windowed) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    // Puts the system's cursor over the frame pixel.
    virtual void WarpCursor(int frameX, int frameY) = 0;
};

// The frame in memory and the script's input.
std::unique_ptr<Screen> OpenHeadlessScreen();

// The system's window for a frame of `frameWidth` x `frameHeight`; null
// when none can be opened (no display, no renderer), with SDL's error set.
std::unique_ptr<Screen> OpenWindowScreen(const std::string& title, int frameWidth, int frameHeight,
                                         bool windowed, KitImage* icon);

}  // namespace kit
