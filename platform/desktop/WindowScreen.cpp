// The desktop's window (Linux and Windows): an SDL renderer with one
// streaming texture that the frame is uploaded to and drawn from, scaled to
// fit: first by a whole multiple with hard pixel edges into a texture the
// renderer draws into, then smoothly the rest of the way.
#include <SDL.h>

#include "platform/KitWindow.h"
#include "platform/System.h"

namespace kit {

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

class RendererWindow : public KitWindow {
public:
    RendererWindow(int w, int h) : KitWindow(w, h) {}
    ~RendererWindow() override;

    bool Open(const std::string& title, bool windowed, KitImage* icon);
    void Present(const uint32_t* frame) override;
    FrameMapping Mapping() const override;

private:
    void Draw(const uint32_t* frame);
    // The texture to stretch into the letterbox: the frame itself when
    // `wholeScale` is 1 or there is no drawing into textures, else the frame
    // enlarged by `wholeScale` with hard pixel edges.
    SDL_Texture* Enlarged(int wholeScale);
    // Stops the present waiting for a retrace that is too slow to keep up.
    void FollowPacer();

    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // The frame enlarged by a whole multiple; null while the multiple is 1 or
    // when the renderer cannot draw into a texture.
    SDL_Texture* enlarged = nullptr;
    int enlargedScale = 0;
    bool enlargeFailed = false;
    bool vsyncOn = true;
};

RendererWindow::~RendererWindow() {
    if (enlarged != nullptr)
        SDL_DestroyTexture(enlarged);
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
}

bool RendererWindow::Open(const std::string& title, bool windowed, KitImage* icon) {
    // Without a graphics device OpenGL is drawn by the processor as well
    // (Mesa's llvmpipe), after 150-250 ms of setting up its compiler before
    // the first frame can be shown; SDL's software renderer puts the frame
    // in the window's shared-memory image at once and scales it no slower.
    // A renderer named in SDL_RENDER_DRIVER is left to SDL.
    const bool software =
        SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && !system::HasGraphicsDevice();
    // A renderer over OpenGL needs a window made for OpenGL: given another,
    // SDL destroys it and opens a new one, and the player sees the window
    // vanish and come back.
    const uint32_t flags = !software && FirstRendererIsOpenGl() ? SDL_WINDOW_OPENGL : 0;
    if (!Create(title, windowed, flags, icon))
        return false;
    // Smooth scaling when the window is not the frame's size.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The window's own image must not be an OpenGL texture either.
    if (software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else {
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (renderer == nullptr)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr)
        return false;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                frameWidth, frameHeight);
    // Whether the present waits for a 60 Hz retrace is measured, not taken
    // from the refresh rate the display reports: the pacer times the game's
    // first presents (FramePacer::measuring), so no frame is spent on it here.
    return texture != nullptr;
}

FrameMapping RendererWindow::Mapping() const {
    int ww = frameWidth;
    int wh = frameHeight;
    int ow = frameWidth;
    int oh = frameHeight;
    SDL_GetWindowSize(window, &ww, &wh);
    // The drawable is larger than the window on a high-DPI display.
    if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0) {
        ow = ww;
        oh = wh;
    }
    return FrameMapping(frameWidth, frameHeight, ww, wh, ow, oh);
}

void RendererWindow::Draw(const uint32_t* frame) {
    SDL_UpdateTexture(texture, nullptr, frame, frameWidth * 4);
    const FrameMapping mapping = Mapping();
    SDL_Texture* source = Enlarged(mapping.wholeScale);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect rect = {mapping.rectX, mapping.rectY, mapping.rectWidth, mapping.rectHeight};
    SDL_RenderCopy(renderer, source, nullptr, &rect);
}

SDL_Texture* RendererWindow::Enlarged(int wholeScale) {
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

void RendererWindow::Present(const uint32_t* frame) {
    Draw(frame);
    system::WaitForDeadline(pacer.Deadline(SDL_GetPerformanceCounter()));
    const uint64_t before = SDL_GetPerformanceCounter();
    SDL_RenderPresent(renderer);
    pacer.Presented(before, SDL_GetPerformanceCounter());
    FollowPacer();
}

void RendererWindow::FollowPacer() {
    if (vsyncOn && pacer.retraceTooSlow) {
        SDL_RenderSetVSync(renderer, 0);
        vsyncOn = false;
    }
}

}  // namespace

std::unique_ptr<Screen> OpenWindowScreen(const std::string& title, int frameWidth, int frameHeight,
                                         bool windowed, KitImage* icon) {
    auto screen = std::make_unique<RendererWindow>(frameWidth, frameHeight);
    if (!screen->Open(title, windowed, icon))
        return nullptr;
    return screen;
}

}  // namespace kit
