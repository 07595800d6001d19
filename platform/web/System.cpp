// The browser: one thread, which must go back to the page between frames.
// The game's frame loops block, so a frame's wait suspends the WebAssembly
// stack (asyncify) until the page's next display frame that is due.
#include "platform/System.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/DecodedCache.h"
#include "platform/FrameClock.h"

namespace kit::system {

namespace {
void (*hideCallback)() = nullptr;

// The page has no thread to decode pictures on, and a scene that loads a
// dozen of them at once would stall its first frame: the archive's pictures
// are decoded ahead of the game's loads, one at a frame's end while the
// frame has been light. Start-up and the first frames of the title go first.
constexpr int kWarmAfterFrames = 60;
constexpr uint64_t kWarmBusyMicroseconds = 6000;
struct Warming {
    int frames = 0;
    bool listed = false;
    std::vector<std::string> left;  // the last is decoded next
};
Warming warming;

void WarmAPicture() {
    if (warming.frames < kWarmAfterFrames) {
        ++warming.frames;
        return;
    }
    if (!warming.listed) {
        warming.listed = true;
        warming.left = ArchivedPictures("data");
        std::reverse(warming.left.begin(), warming.left.end());
    }
    if (warming.left.empty())
        return;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t began = FrameClock::Instance().workBegan;
    if (began != 0 &&
        SDL_GetPerformanceCounter() - began > frequency * kWarmBusyMicroseconds / 1000000) {
        return;
    }
    WarmPicture(warming.left.back());
    warming.left.pop_back();
}
}  // namespace

}  // namespace kit::system

// Returns at the page's next display frame (the module is linked with it
// among the functions that suspend), or earlier when the page wakes the
// game. A hidden page has no display frames, so the game holds still until
// it is shown again.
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

// Whether the settings are to be stored now: the page asks for it as it is
// hidden or left (nightglazeStoreNow), and a number of game frames after
// the player's input (nightglazeStoreInFrames), by which the game has taken
// the input in. Called once a game frame, as its wait begins. The store
// cannot run from the page's own events: writing the file is the game's.
EM_JS(int, nightglaze_store_due, (), {
    if (Module.nightglazeStoreNow) {
        Module.nightglazeStoreNow = false;
        Module.nightglazeStoreInFrames = 0;
        return 1;
    }
    if (Module.nightglazeStoreInFrames > 0)
        return --Module.nightglazeStoreInFrames == 0 ? 1 : 0;
    return 0;
});

// Whether the page woke the game to store the settings before it goes: the
// frame then runs at once, so that it takes in the input still waiting, and
// the store follows as its wait begins, all before the page's event ends.
EM_JS(int, nightglaze_leaving, (), { return Module.nightglazeStoreNow ? 1 : 0; });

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
    WarmAPicture();
    nightglaze_frame_work_ends();
    if (nightglaze_store_due() && hideCallback != nullptr) {
        hideCallback();
        nightglaze_sync_storage();
    }
    do {
        nightglaze_next_display_frame();
    } while (!nightglaze_leaving() && SDL_GetPerformanceCounter() + early < deadline);
    nightglaze_frame_work_starts();
}

std::launch BackgroundLaunch() {
    return std::launch::deferred;
}

void SessionStarted() {
    warming = {};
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
