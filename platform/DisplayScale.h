// How the window meets a display finer than the plain 96 pixels per inch.
// The desktop's window system (platform/posix/) scales for the game where it
// scales at all; Windows (platform/windows/) gives the game the display's
// real pixels, and the window is made large enough here.
#pragma once

#include "platform/FrameMapping.h"

namespace kit::system {

// Called before the video system starts.
void PrepareDisplayScale();

// The window's first size, in the units SDL's window sizes are given in,
// for a frame of `frameWidth` x `frameHeight`; called once the video system
// runs.
WindowExtent FirstWindowSize(int frameWidth, int frameHeight);

}  // namespace kit::system
