// The kit's own mixer, as the rest of the kit sees it. The sound operations
// of Kit.h and the audio hooks of Headless.h are implemented beside it.
#pragma once

namespace kit::audio {

// Opens SDL's audio device (or, headless, prepares the in-memory mixer).
// Without a device every sound is silent and the game runs on.
void Init(bool headless);
// Closes the device and frees every sound.
void Shutdown();
// Called by ScreenFlip once per frame: everything the game asked of the
// sound during the frame is handed to the mixer together, so that it takes
// effect at the start of the same audio buffer. Headless, it also renders
// one frame of audio into the capture buffer.
void EndFrame();

}  // namespace kit::audio
