// The real window: an SDL window with a renderer and one streaming texture
// that the frame is uploaded to and drawn from, scaled to fit: first by a
// whole multiple with hard pixel edges into a texture the renderer draws
// into, then smoothly the rest of the way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/FrameMapping.h"
#include "platform/FramePacer.h"
#include "platform/KitImage.h"
#include "platform/TapLatch.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace kit {

class KitWindow {
public:
    // Null when no window can be made (no display, no renderer).
    static std::unique_ptr<KitWindow> Open(const std::string& title, int frameWidth,
                                           int frameHeight, bool windowed, KitImage* icon);
    ~KitWindow();

    // Shows the frame and holds the game to the frame rate.
    void Present(const uint32_t* frame);
    // Handles the pending events; sets `closeRequested` on a close request
    // and hands every button and key event to `taps`.
    void PumpEvents(bool& closeRequested, TapLatch& taps);
    FrameMapping Mapping() const;
    void ToggleFullscreen();
    void SetCursorVisible(bool visible);
    // The cursor in frame pixels, and the held buttons as MOUSE_INPUT_ bits.
    FramePoint Mouse(int* buttons) const;
    void WarpMouse(int frameX, int frameY);

    SDL_Window* window = nullptr;
    // Null where the page around the game shows the frames.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // The frame enlarged by a whole multiple; null while the multiple is 1 or
    // when the renderer cannot draw into a texture.
    SDL_Texture* enlarged = nullptr;
    int enlargedScale = 0;
    bool enlargeFailed = false;
    int frameWidth = 0;
    int frameHeight = 0;
    FramePacer pacer;
    bool vsyncOn = true;

private:
    KitWindow(int w, int h);
    void Draw(const uint32_t* frame);
    // The texture to stretch into the letterbox: the frame itself when
    // `wholeScale` is 1 or there is no drawing into textures, else the frame
    // enlarged by `wholeScale` with hard pixel edges.
    SDL_Texture* Enlarged(int wholeScale);
    // Stops the present waiting for a retrace that is too slow to keep up.
    void FollowPacer();
};

}  // namespace kit
