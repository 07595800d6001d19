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

// Returns at the page's next display frame (the module is linked with it
// among the functions that suspend), or earlier when the page asks for the
// settings to be stored. A hidden page has no display frames, so the game
// holds still until it is shown again.
EM_JS(void, nightglaze_next_display_frame, (), {
    Asyncify.handleSleep(function(wakeUp) {
        var woken = false;
        function wake() {
            if (woken)
                return;
            woken = true;
            Module.nightglazeWake = null;
            wakeUp();
        }
        Module.nightglazeWake = wake;
        requestAnimationFrame(wake);
    });
});

// Whether the page asked for the settings to be stored since the last call.
// The store cannot run from the page's own events: writing the file waits
// for the browser's storage, which only the game's own thread may do.
EM_JS(int, nightglaze_store_requested, (), {
    var requested = Module.nightglazeStoreRequested ? 1 : 0;
    Module.nightglazeStoreRequested = false;
    return requested;
});

// The work of each frame, from the end of one wait to the start of the
// next, in milliseconds: the last minute of them, and the longest since the
// page last cleared it, for the page's measurements.
EM_JS(void, nightglaze_frame_work_ends, (), {
    const now = performance.now();
    if (Module.nightglazeFirstFrame == null)
        Module.nightglazeFirstFrame = now;
    if (Module.nightglazeFrameStart != null) {
        const work = Module.nightglazeFrameWork || (Module.nightglazeFrameWork = []);
        const took = now - Module.nightglazeFrameStart;
        work.push(took);
        Module.nightglazeWorstFrame = Math.max(Module.nightglazeWorstFrame || 0, took);
        if (work.length > 3600)
            work.splice(0, work.length - 3600);
    }
});
EM_JS(void, nightglaze_frame_work_starts, (), { Module.nightglazeFrameStart = performance.now(); });

// Writes the settings held in memory to the browser's storage.
EM_JS(void, nightglaze_sync_storage, (), {
    if (Module.nightglazeSyncStorage)
        Module.nightglazeSyncStorage();
});

extern "C" {

// Keeps SDL's audio helpers in the module (packaging/web/library.js).
void nightglaze_keep_audio_helpers();

}  // extern "C"

namespace kit::system {

void WaitForDeadline(uint64_t deadline) {
    // A display frame less than a quarter of a game frame early is taken, so
    // that its jitter never pushes a game frame to the display frame after.
    // At least one display frame always passes: the page must draw.
    const uint64_t early = SDL_GetPerformanceFrequency() / 240;
    nightglaze_frame_work_ends();
    do {
        nightglaze_next_display_frame();
        if (nightglaze_store_requested() && hideCallback != nullptr) {
            hideCallback();
            nightglaze_sync_storage();
        }
    } while (SDL_GetPerformanceCounter() + early < deadline);
    nightglaze_frame_work_starts();
}

std::launch BackgroundLaunch() {
    return std::launch::deferred;
}

void SessionStarted() {
    nightglaze_keep_audio_helpers();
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
