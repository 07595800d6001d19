// The SDL window that the desktop's renderer and the browser's page both
// show the frames in: its events, its mouse and keyboard, its title, full
// screen and cursor. How a frame reaches it is the subclass's: an SDL
// renderer (desktop/WindowScreen.cpp) or the page's picture laid over the
// canvas (web/WindowScreen.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "platform/FrameMapping.h"
#include "platform/FramePacer.h"
#include "platform/Screen.h"

struct SDL_Window;

namespace kit {

class KitWindow : public Screen {
public:
    ~KitWindow() override;
    KitWindow(const KitWindow&) = delete;
    KitWindow& operator=(const KitWindow&) = delete;

    void Pump(InputState& input, bool& closeRequested) override;
    void SetTitle(const std::string& title) override;
    void SetWindowed(bool windowed) override;
    void SetCursorVisible(bool visible) override;
    void WarpCursor(int frameX, int frameY) override;

    // How the frame sits in the window now.
    virtual FrameMapping Mapping() const = 0;
    void ToggleFullscreen();

    SDL_Window* window = nullptr;
    int frameWidth = 0;
    int frameHeight = 0;
    FramePacer pacer;

protected:
    KitWindow(int frameWidth, int frameHeight);
    // Makes the window (resizable, high-DPI, at its first size, with the
    // icon); false when SDL cannot.
    bool Create(const std::string& title, bool windowed, uint32_t extraFlags, KitImage* icon);
};

}  // namespace kit
