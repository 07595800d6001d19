// Everything the kit keeps between calls: the stored set-up values, the
// frame, the image handles, the scripted input, the clock and the trace. One
// object for the whole process, released by DxLib_End and reset by
// ResetForTests.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Headless.h"
#include "platform/InputState.h"
#include "platform/Kit.h"
#include "platform/KitImage.h"
#include "platform/KitRandom.h"
#include "platform/KitTrace.h"
#include "platform/Screen.h"

namespace kit {

class KitState {
public:
    static KitState& Instance();
    KitState();
    ~KitState();
    KitState(const KitState&) = delete;
    KitState& operator=(const KitState&) = delete;
    KitState& operator=(KitState&&) noexcept;

    KitImage* Image(int handle);
    // The image of `handle` for changing its pixels: a picture shared with
    // other loads of its file is copied for this handle first.
    KitImage* WritableImage(int handle);
    int AddImage(std::shared_ptr<KitImage> image);
    // Every handle and every window resource, gone; the stored set-up stays.
    void ReleaseSession();
    // Back to the values written below, as before any set-up call, so that
    // one test process can run several sessions. The headless choice stays
    // (the process keeps running without a window), and so do the handle
    // counter and the random stream, which the next DxLib_Init seeds anew.
    void ResetForTests();

    // Stored before DxLib_Init.
    bool headless = false;
    int64_t seed = -1;
    std::string title;
    int iconId = -1;
    int frameWidth = 640;
    int frameHeight = 480;
    bool windowed = true;

    // The running session.
    bool initialised = false;
    bool sdlStarted = false;
    bool closeRequested = false;
    int flips = 0;
    int drawMode = DX_DRAWMODE_NEAREST;
    uint64_t startCounter = 0;
    std::vector<uint32_t> frame;
    PixmanImage frameView;
    std::unordered_map<int, std::shared_ptr<KitImage>> images;
    int nextHandle = 1;
    KitRandom random;
    // Where the frames go and the input comes from: headless until
    // DxLib_Init opens the window, and again once the session ends.
    std::unique_ptr<Screen> screen;

    // What the input calls answer, as the last pump left it.
    InputState input;
    bool cursorVisible = true;
    FrameHook frameHook;

    bool traceOn = false;
    std::vector<TraceEntry> trace;
    // Scratch copy handed out by FramePixels.
    std::vector<uint32_t> frameCopy;
};

}  // namespace kit
