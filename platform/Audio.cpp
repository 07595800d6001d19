// Placeholder until the mixer lands: every sound fails to load.
#include "platform/AudioMixer.h"
#include "platform/Headless.h"
#include "platform/Kit.h"

namespace kit::audio {
void Init(bool) {}
void Shutdown() {}
void EndFrame() {}
}  // namespace kit::audio

int LoadSoundMem(const char*, int, int) { return -1; }
int PlaySoundMem(int, int, int) { return -1; }
int StopSoundMem(int) { return -1; }
int CheckSoundMem(int) { return -1; }
int ChangeVolumeSoundMem(int, int) { return -1; }
int DeleteSoundMem(int) { return -1; }

namespace kit {
static std::vector<int16_t> noAudio;
void EnableAudioCapture(bool) {}
const std::vector<int16_t>& CapturedAudio() { return noAudio; }
void ClearCapturedAudio() {}
int AudioSampleRate() { return 44100; }
void RenderAudio(int frames, std::vector<int16_t>& out) { out.assign(frames * 2, 0); }
int LiveSoundCount() { return 0; }
}  // namespace kit
