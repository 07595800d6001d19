// The kit's headless mode and its inspection hooks, for tests, tools and
// benchmarks. Game code never includes this header: it cannot tell a real
// window from the headless frame.
//
// In headless mode DxLib_Init opens no window and no audio device. Input is
// scripted, the clock is virtual (GetNowCount advances 1000/60 ms per
// ScreenFlip), GetRand starts from a fixed seed, the frame can be read as
// pixels or saved as PNG, the mixer renders into memory, and every kit call
// of interest is appended to a trace.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/KitTrace.h"

namespace kit {

// Must be called before DxLib_Init. The seed also applies in windowed mode
// (GetRand is seeded at DxLib_Init from it, or from the time when seed < 0).
void UseHeadless(bool headless);
void SetRandomSeed(int64_t seed);

// --- Scripted input (headless) -------------------------------------------
// The hook runs at the start of every ProcessMessage call, before that call
// answers; `frame` is the number of ScreenFlip calls made so far. Tests set
// the input state for the coming frame from it.
using FrameHook = std::function<void(int frame)>;
void SetFrameHook(FrameHook hook);
void SetMouse(int x, int y);          // cursor in frame pixels
void SetMouseButtons(int buttons);    // MOUSE_INPUT_* bits held now
void SetKey(int keyCode, bool down);  // KEY_INPUT_* held now
void ReleaseAllInput();               // no key or button held, no event queued
// Events for the next ProcessMessage, delivered as a window delivers its
// own: they change what is held as SetMouseButtons and SetKey do, and a
// button or key that goes down and up again within one ProcessMessage still
// reads as held until the next one.
void QueueMouseButton(int button, bool down);  // a MOUSE_INPUT_* bit
void QueueKey(int keyCode, bool down);         // a KEY_INPUT_* code
void RequestClose();                           // as if the window's close box was hit
bool CloseRequested();
bool CursorVisible();  // last SetMouseDispFlag
int FlipCount();       // ScreenFlip calls since DxLib_Init

// --- The frame ------------------------------------------------------------
// The back buffer, width * height pixels of 0x00RRGGBB, row by row.
const uint32_t* FramePixels();
int FrameWidth();
int FrameHeight();
uint32_t FramePixel(int x, int y);
bool SaveFramePng(const std::string& path);
// Pixels of an image handle (0xAARRGGBB, premultiplied alpha is not used: the
// colour channels are straight). Empty when the handle is invalid.
std::vector<uint32_t> ImagePixels(int handle, int* width, int* height);
// Makes an image from pixels (0xAARRGGBB); for tests of the drawing rules.
int MakeImageFromPixels(const std::vector<uint32_t>& argb, int width, int height);
// Makes an 8-bit blend mask from values 0..255; for tests of DrawBlendGraph.
int MakeMaskFromValues(const std::vector<uint8_t>& values, int width, int height);
// The font file text is drawn with now (the face chosen by ChangeFont, or its
// stand-in); empty when there is none and text is left out.
std::string CurrentFontFile();
// The file of the face open now, without opening one ("" when none is).
std::string OpenFontFile();
int LiveImageCount();  // images alive now (leak checks across scene visits)
int LiveSoundCount();  // sounds alive now
// Released sounds whose last plays still fade or ring out in the mixer.
int FadingSoundCount();

// --- The mixer (headless) -----------------------------------------------------
// In headless mode the mixer does not run by itself: each ScreenFlip renders
// the audio of one frame (735 stereo samples at 44100 Hz, or 736 every third
// frame so that 60 frames make exactly one second) and appends it to a
// capture buffer. Interleaved stereo, 16-bit.
void EnableAudioCapture(bool on);
const std::vector<int16_t>& CapturedAudio();
void ClearCapturedAudio();
// Renders `frames` more stereo samples now, outside the frame rhythm.
void RenderAudio(int frames, std::vector<int16_t>& out);

// Resets the kit to the state before DxLib_Init (after DxLib_End), so that
// one test process can run several sessions. Frees every handle.
void ResetForTests();

}  // namespace kit
