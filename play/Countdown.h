// The countdown that opens every timed game: over a blurred picture of the
// game's first frame it shows "じゅんび??", "3", "2", "1" and "はじめ!!" in the
// middle of the screen, each for 75 frames (the first one frame longer), with
// a rising tone at each change.
#pragma once

// Runs the countdown over the back buffer as drawn so far in this frame. True
// when all five texts have been shown, false when the window began to close.
bool Countdown();
