// The dissolve that covers leaving a menu: the frame as drawn so far,
// blurred, fades through the mask "data\blend.bmp" over 100 frames. Called in
// the middle of the caller's frame, before its flip. True when it ran its
// course, false when the window began closing during it.
#pragma once

bool Transition();
