// The kit brought up as the game needs it: a 640x480 window titled
// "Nightglaze", its data archive, the back screen and smooth drawing. Shared
// by the game, the soak and the browser's benchmark, which must start alike.
#pragma once

// False when the kit did not start (nothing to end then).
bool StartGameKit();
