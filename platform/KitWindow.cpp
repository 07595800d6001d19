#include "platform/KitWindow.h"

#include <SDL.h>

#include "platform/DisplayScale.h"
#include "platform/KeyMap.h"
#include "platform/Kit.h"
#include "platform/System.h"

namespace kit {

namespace {

// The MOUSE_INPUT_ bit of an SDL button number; 0 for buttons the kit has
// no bit for.
int MouseBit(int button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MOUSE_INPUT_LEFT;
        case SDL_BUTTON_RIGHT:
            return MOUSE_INPUT_RIGHT;
        case SDL_BUTTON_MIDDLE:
            return MOUSE_INPUT_MIDDLE;
        case SDL_BUTTON_X1:
            return MOUSE_INPUT_4;
        case SDL_BUTTON_X2:
            return MOUSE_INPUT_5;
        default:
            return 0;
    }
}

}  // namespace

KitWindow::KitWindow(int w, int h)
    : frameWidth(w), frameHeight(h), pacer(SDL_GetPerformanceFrequency(), 60) {}

namespace {

// Whether the renderer SDL takes first (the one SDL_RENDER_DRIVER names, or
// else the first it has) draws through OpenGL.
bool FirstRendererIsOpenGl() {
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    SDL_RendererInfo info{};
    const char* name = named;
    if (name == nullptr && SDL_GetRenderDriverInfo(0, &info) == 0)
        name = info.name;
    return name != nullptr && SDL_strncasecmp(name, "opengl", 6) == 0;
}

}  // namespace

std::unique_ptr<KitWindow> KitWindow::Open(const std::string& title, int frameW, int frameH,
                                           bool windowed, KitImage* icon) {
    std::unique_ptr<KitWindow> kw(new KitWindow(frameW, frameH));
    // Without a graphics device OpenGL is drawn by the processor as well
    // (Mesa's llvmpipe), after 150-250 ms of setting up its compiler before
    // the first frame can be shown; SDL's software renderer puts the frame
    // in the window's shared-memory image at once and scales it no slower.
    // A renderer named in SDL_RENDER_DRIVER is left to SDL.
    const bool software =
        SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && !system::HasGraphicsDevice();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!windowed)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A renderer over OpenGL needs a window made for OpenGL: given another,
    // SDL destroys it and opens a new one, and the player sees the window
    // vanish and come back.
    if (!software && !system::PageShowsFrames() && FirstRendererIsOpenGl())
        flags |= SDL_WINDOW_OPENGL;
    const WindowExtent size = system::FirstWindowSize(frameW, frameH);
    kw->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  size.width, size.height, flags);
    if (kw->window == nullptr)
        return nullptr;
    SDL_SetWindowMinimumSize(kw->window, frameW / 4, frameH / 4);
    if (icon != nullptr) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(icon->argb.data(), icon->width, icon->height, 32,
                                               icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface != nullptr) {
            SDL_SetWindowIcon(kw->window, surface);
            SDL_FreeSurface(surface);
        }
    }
    // The page around the game shows its frames itself: the window is only
    // where the input comes from.
    if (system::PageShowsFrames())
        return kw;
    // Smooth scaling when the window is not the frame's size.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The window's own image must not be an OpenGL texture either.
    if (software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        kw->renderer = SDL_CreateRenderer(kw->window, -1, SDL_RENDERER_SOFTWARE);
    } else {
        kw->renderer = SDL_CreateRenderer(kw->window, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (kw->renderer == nullptr) {
        kw->renderer = SDL_CreateRenderer(kw->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (kw->renderer == nullptr)
        return nullptr;
    kw->texture = SDL_CreateTexture(kw->renderer, SDL_PIXELFORMAT_RGB888,
                                    SDL_TEXTUREACCESS_STREAMING, frameW, frameH);
    if (kw->texture == nullptr)
        return nullptr;

    // Whether the present waits for a 60 Hz retrace is measured, not taken
    // from the refresh rate the display reports: the pacer times the game's
    // first presents (FramePacer::measuring), so no frame is spent on it here.
    return kw;
}

KitWindow::~KitWindow() {
    if (enlarged != nullptr)
        SDL_DestroyTexture(enlarged);
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    if (window != nullptr)
        SDL_DestroyWindow(window);
}

FrameMapping KitWindow::Mapping() const {
    int ww = frameWidth;
    int wh = frameHeight;
    int ow = frameWidth;
    int oh = frameHeight;
    SDL_GetWindowSize(window, &ww, &wh);
    // The drawable is larger than the window on a high-DPI display.
    if (renderer == nullptr)
        SDL_GetWindowSizeInPixels(window, &ow, &oh);
    else if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0) {
        ow = ww;
        oh = wh;
    }
    return FrameMapping(frameWidth, frameHeight, ww, wh, ow, oh);
}

void KitWindow::Draw(const uint32_t* frame) {
    if (renderer == nullptr) {
        system::ShowFrame(frame, Mapping());
        return;
    }
    SDL_UpdateTexture(texture, nullptr, frame, frameWidth * 4);
    const FrameMapping mapping = Mapping();
    SDL_Texture* source = Enlarged(mapping.wholeScale);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect rect = {mapping.rectX, mapping.rectY, mapping.rectWidth, mapping.rectHeight};
    SDL_RenderCopy(renderer, source, nullptr, &rect);
}

SDL_Texture* KitWindow::Enlarged(int wholeScale) {
    // A pixel of the frame becomes a block of whole pixels, all alike, and
    // only the last step to the letterbox (less than one more multiple) is
    // smoothed: edges stay crisp at any size, and no row or column is wider
    // than its neighbours, so nothing shimmers as the picture moves.
    if (wholeScale <= 1 || enlargeFailed || !SDL_RenderTargetSupported(renderer)) {
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        return texture;
    }
    if (enlarged == nullptr || enlargedScale != wholeScale) {
        if (enlarged != nullptr)
            SDL_DestroyTexture(enlarged);
        enlarged = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                     frameWidth * wholeScale, frameHeight * wholeScale);
        enlargedScale = wholeScale;
        if (enlarged == nullptr) {
            // Larger than the renderer's textures may be: smooth all the way.
            enlargeFailed = true;
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            return texture;
        }
        SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    if (SDL_SetRenderTarget(renderer, enlarged) != 0) {
        enlargeFailed = true;
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        return texture;
    }
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    return enlarged;
}

void KitWindow::Present(const uint32_t* frame) {
    Draw(frame);
    system::WaitForDeadline(pacer.Deadline(SDL_GetPerformanceCounter()));
    const uint64_t before = SDL_GetPerformanceCounter();
    if (renderer != nullptr)
        SDL_RenderPresent(renderer);
    pacer.Presented(before, SDL_GetPerformanceCounter());
    FollowPacer();
}

void KitWindow::FollowPacer() {
    if (vsyncOn && pacer.retraceTooSlow && renderer != nullptr) {
        SDL_RenderSetVSync(renderer, 0);
        vsyncOn = false;
    }
}

void KitWindow::PumpEvents(bool& closeRequested, TapLatch& taps) {
    using Kind = InputEvent::Kind;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                closeRequested = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int bit = MouseBit(event.button.button);
                if (bit != 0) {
                    taps.Feed(
                        {event.type == SDL_MOUSEBUTTONDOWN ? Kind::ButtonDown : Kind::ButtonUp,
                         bit});
                }
                break;
            }
            case SDL_KEYUP: {
                const int code = KeyCodeFromScancode(event.key.keysym.scancode);
                if (code >= 0)
                    taps.Feed({Kind::KeyUp, code});
                break;
            }
            case SDL_KEYDOWN:
                if (const int code = KeyCodeFromScancode(event.key.keysym.scancode); code >= 0)
                    taps.Feed({Kind::KeyDown, code});
                if (event.key.repeat == 0 && (event.key.keysym.scancode == SDL_SCANCODE_F11 ||
                                              (event.key.keysym.scancode == SDL_SCANCODE_RETURN &&
                                               (event.key.keysym.mod & KMOD_ALT) != 0))) {
                    ToggleFullscreen();
                }
                break;
            default:
                break;
        }
    }
}

void KitWindow::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void KitWindow::SetCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

FramePoint KitWindow::Mouse(int* buttons) const {
    int x = 0;
    int y = 0;
    const Uint32 state = SDL_GetMouseState(&x, &y);
    if (buttons != nullptr) {
        int bits = 0;
        for (int button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button) {
            if (state & SDL_BUTTON(button))
                bits |= MouseBit(button);
        }
        *buttons = bits;
    }
    // SDL_GetMouseState reports window units and knows nothing of the
    // letterbox: the same mapping as the drawing turns it into frame pixels.
    return Mapping().ToFrame(x, y);
}

void KitWindow::WarpMouse(int frameX, int frameY) {
    const FramePoint p = Mapping().ToWindow(frameX, frameY);
    SDL_WarpMouseInWindow(window, p.x, p.y);
}

}  // namespace kit
