// What the kit does differently on each system it runs on, in the folders
// of platform/ that the build picks for it (platform/README.md); nothing
// here is decided at run time.
#pragma once

#include <cstdint>
#include <future>

namespace kit::system {

// Whether a graphics device is there for the renderer to use.
bool HasGraphicsDevice();

// Returns at the performance counter's `deadline` (at once when it has
// passed). The desktop sleeps; the browser hands the thread back to the page
// until a display frame that is due.
void WaitForDeadline(uint64_t deadline);

// How long sounds are decoded away from the frames: on a thread of their own
// where there are threads (async), otherwise in slices after each frame
// (deferred).
std::launch BackgroundLaunch();

// Called when the kit's session starts and after it ends.
void SessionStarted();
void SessionEnded();

// The callback that saves what must outlive the page; called between two
// frames when the page asks: as it is hidden or closed, and a moment after
// the player's input, since a write begun as a page closes may never end.
// Never on the desktop, where the game saves as it ends.
void SetHideCallback(void (*callback)());

}  // namespace kit::system
