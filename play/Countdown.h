// The countdown that opens every timed game: over a blurred picture of the
// game's first frame it shows "じゅんび??", "3", "2", "1" and "はじめ!!" in the
// middle of the screen, each for 75 frames (the first one frame longer), with
// a rising tone at each change.
#pragma once

#include "audio/Sound.h"

// The four rising tones. The last one starts a frame before the countdown
// returns, so whoever wants to hear it out keeps the tones alive past the
// countdown.
class CountdownTones {
public:
    Sound c4{"data\\countDownC4.wav"};
    Sound e4{"data\\countDownE4.wav"};
    Sound g4{"data\\countDownG4.wav"};
    Sound c5{"data\\countDownC5.wav"};

    // Tone 0 to 3; any other index plays nothing.
    void Play(int index);
};

// Runs the countdown over the back buffer as drawn so far in this frame. True
// when all five texts have been shown, false when the window began to close.
bool Countdown(CountdownTones& tones);
// The same with tones of its own, freed on return.
bool Countdown();
