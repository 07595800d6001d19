// Set-up, the frame rhythm, time and chance, and the headless hooks that go
// with them.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/AudioMixer.h"
#include "platform/DisplayScale.h"
#include "platform/FrameClock.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/KitTrace.h"
#include "platform/Screen.h"
#include "platform/StartupReport.h"
#include "platform/System.h"
#include "platform/TextRenderer.h"

namespace {

kit::KitState& State() {
    return kit::KitState::Instance();
}

// The seed of a headless session that was given none: tests and tools see
// the same numbers run after run.
constexpr int64_t kHeadlessSeed = 20240611;

}  // namespace

int SetWindowIconID(int resourceId) {
    State().iconId = resourceId;
    return 0;
}

int SetMainWindowText(const char* text) {
    State().title = text != nullptr ? text : "";
    State().screen->SetTitle(State().title);
    return 0;
}

int SetGraphMode(int width, int height, int colorBits, int) {
    // The frame's size is fixed once the window is open.
    if (State().initialised)
        return -1;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return -1;
    if (colorBits != 16 && colorBits != 32)
        return -1;
    State().frameWidth = width;
    State().frameHeight = height;
    return 0;
}

int ChangeWindowMode(int windowed) {
    State().windowed = windowed != FALSE;
    State().screen->SetWindowed(State().windowed);
    return 0;
}

// The kit never writes a log file, so there is nothing to switch.
int SetOutApplicationLogValidFlag(int) {
    return 0;
}

int DxLib_Init() {
    kit::KitState& s = State();
    if (s.initialised)
        return 0;
    s.closeRequested = false;
    s.flips = 0;
    s.drawMode = DX_DRAWMODE_NEAREST;
    s.cursorVisible = true;
    s.input.taps.BeginPump();
    s.frame.assign(static_cast<size_t>(s.frameWidth) * s.frameHeight, 0);
    s.frameView.reset(pixman_image_create_bits(PIXMAN_x8r8g8b8, s.frameWidth, s.frameHeight,
                                               s.frame.data(), s.frameWidth * 4));
    if (!s.headless) {
        kit::system::PrepareDisplayScale();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            ReportStartupFailure(std::string("no display to open a window on: ") + SDL_GetError());
            s.ReleaseSession();
            return -1;
        }
        s.sdlStarted = true;
        // Without a display SDL falls back to a driver that shows nothing, and
        // the game would run unseen until killed. Only a driver asked for by
        // name may be one of those.
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                     std::strcmp(driver, "dummy") == 0);
        if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
            ReportStartupFailure("no display to open a window on");
            SDL_Quit();
            s.sdlStarted = false;
            s.ReleaseSession();
            return -1;
        }
    }
    IMG_Init(IMG_INIT_PNG);
    if (!s.headless) {
        std::unique_ptr<kit::KitImage> icon;
        if (s.iconId >= 0) {
            char path[64];
            std::snprintf(path, sizeof path, "data\\icon%d.png", s.iconId);
            icon = kit::LoadImageFile(path);
        }
        s.screen =
            kit::OpenWindowScreen(s.title, s.frameWidth, s.frameHeight, s.windowed, icon.get());
        if (!s.screen) {
            ReportStartupFailure(std::string("the window cannot be opened: ") + SDL_GetError());
            IMG_Quit();
            SDL_Quit();
            s.sdlStarted = false;
            s.ReleaseSession();
            return -1;
        }
    }
    int64_t seed = s.seed;
    if (seed < 0)
        seed = s.headless ? kHeadlessSeed : static_cast<int64_t>(std::time(nullptr));
    s.random.Seed(static_cast<uint64_t>(seed));
    s.startCounter = SDL_GetPerformanceCounter();
    kit::FrameClock::Instance() = {};
    s.initialised = true;
    kit::audio::Init(s.headless);
    if (!s.headless)
        kit::system::SessionStarted();
    return 0;
}

int DxLib_End() {
    kit::KitState& s = State();
    if (!s.initialised)
        return -1;
    kit::audio::Shutdown();
    kit::TextRenderer::Instance().Shutdown();
    s.ReleaseSession();
    IMG_Quit();
    const bool shown = s.sdlStarted;
    if (s.sdlStarted) {
        SDL_Quit();
        s.sdlStarted = false;
    }
    s.initialised = false;
    if (shown)
        kit::system::SessionEnded();
    return 0;
}

int SetDrawScreen(int screen) {
    // Everything is drawn into the back buffer and shown by ScreenFlip; the
    // front buffer is never drawn to directly.
    return screen == DX_SCREEN_BACK || screen == DX_SCREEN_FRONT ? 0 : -1;
}

int SetDrawMode(int mode) {
    if (mode != DX_DRAWMODE_NEAREST && mode != DX_DRAWMODE_BILINEAR)
        return -1;
    State().drawMode = mode;
    return 0;
}

int ProcessMessage() {
    kit::KitState& s = State();
    if (!s.initialised)
        return -1;
    // Last pump's quick presses end before the new events are read.
    s.input.taps.BeginPump();
    if (s.frameHook)
        s.frameHook(s.flips);
    s.screen->Pump(s.input, s.closeRequested);
    // Once the window is closing, every later call says so too.
    return s.closeRequested ? -1 : 0;
}

int ClearDrawScreen(const void*) {
    kit::KitState& s = State();
    if (!s.initialised)
        return -1;
    kit::TraceCall("ClearDrawScreen", {});
    std::fill(s.frame.begin(), s.frame.end(), 0u);
    return 0;
}

int ScreenFlip() {
    kit::KitState& s = State();
    if (!s.initialised)
        return -1;
    kit::TraceCall("ScreenFlip", {});
    kit::audio::EndFrame();
    // The frame is not cleared here: an overlay may still capture it.
    s.screen->Present(s.frame.data());
    kit::FrameClock::Instance().workBegan = SDL_GetPerformanceCounter();
    ++s.flips;
    return 0;
}

int GetNowCount() {
    kit::KitState& s = State();
    if (!s.initialised)
        return 0;
    if (s.headless)
        return static_cast<int>(static_cast<int64_t>(s.flips) * 1000 / 60);
    const uint64_t ticks = SDL_GetPerformanceCounter() - s.startCounter;
    return static_cast<int>(ticks * 1000 / SDL_GetPerformanceFrequency());
}

int GetRand(int randMax) {
    return State().random.Below(randMax);
}

namespace kit {

void UseHeadless(bool headless) {
    if (!State().initialised)
        State().headless = headless;
}

void SetRandomSeed(int64_t seed) {
    State().seed = seed;
}

void SetFrameHook(FrameHook hook) {
    State().frameHook = std::move(hook);
}

void RequestClose() {
    State().closeRequested = true;
}

bool CloseRequested() {
    return State().closeRequested;
}

int FlipCount() {
    return State().flips;
}

void ResetForTests() {
    KitState& s = State();
    if (s.initialised)
        DxLib_End();
    kit::audio::Shutdown();
    TextRenderer::Instance().Reset();
    s.ResetForTests();
}

}  // namespace kit

int SetPageHideCallback(void (*callback)()) {
    kit::system::SetHideCallback(callback);
    return 0;
}
