// The browser: one thread, which must go back to the page between frames.
// The game's frame loops block, so a frame's wait suspends the WebAssembly
// stack (asyncify) until the page's next display frame that is due.
#include "platform/System.h"

#include <SDL.h>
#include <emscripten.h>

namespace kit::system {

namespace {
void (*hideCallback)() = nullptr;
}  // namespace

}  // namespace kit::system

// Resolves at the page's next display frame. A hidden page has none, so the
// game holds still until it is shown again.
EM_ASYNC_JS(void, nightglaze_next_display_frame, (),
            { await new Promise(function(resolve) { requestAnimationFrame(resolve); }); });

// Writes the settings held in memory to the browser's storage.
EM_JS(void, nightglaze_sync_storage, (), {
    if (Module.nightglazeSyncStorage)
        Module.nightglazeSyncStorage();
});

extern "C" {

// The page calls this when it is hidden or closed.
EMSCRIPTEN_KEEPALIVE void nightglaze_page_hidden() {
    if (kit::system::hideCallback != nullptr)
        kit::system::hideCallback();
    nightglaze_sync_storage();
}

}  // extern "C"

namespace kit::system {

bool HasGraphicsDevice() {
    return true;
}

void WaitForDeadline(uint64_t deadline) {
    // A display frame less than a quarter of a game frame early is taken, so
    // that its jitter never pushes a game frame to the display frame after.
    // At least one display frame always passes: the page must draw.
    const uint64_t early = SDL_GetPerformanceFrequency() / 240;
    do {
        nightglaze_next_display_frame();
    } while (SDL_GetPerformanceCounter() + early < deadline);
}

std::launch BackgroundLaunch() {
    return std::launch::deferred;
}

void SessionStarted() {
    EM_ASM({
        if (Module.nightglazeSessionStarted)
            Module.nightglazeSessionStarted();
    });
}

void SessionEnded() {
    nightglaze_sync_storage();
    EM_ASM({
        if (Module.nightglazeSessionEnded)
            Module.nightglazeSessionEnded();
    });
}

void SetHideCallback(void (*callback)()) {
    hideCallback = callback;
}

}  // namespace kit::system
