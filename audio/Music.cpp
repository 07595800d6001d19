#include "audio/Music.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/MasterVolume.h"
#include "platform/Kit.h"

Music::Music(const char* fileName) {
    handle = LoadSoundMem(fileName, 3, -1);
    source = 0;
    ApplyVolume();
    volume_registry::Register(volume_registry::MusicSounds(), &handle);
}

Music::~Music() {
    volume_registry::Unregister(volume_registry::MusicSounds(), &handle);
    if (handle >= 0)
        DeleteSoundMem(handle);
}

void Music::ApplyVolume() {
    ChangeVolumeSoundMem(GetMusicVolume(), handle);
}

void Music::Play() {
    PlaySoundMem(handle, DX_PLAYTYPE_LOOP, TRUE);
}

void Music::Stop() {
    StopSoundMem(handle);
}

int Music::IsPlaying() {
    return CheckSoundMem(handle);
}

void Music::SetVolumePercent(int percent) {
    percent = std::clamp(percent, 0, 100);
    // The master volume may start anywhere in the int range (it is read from
    // the settings file unclamped), so the product is taken in double, where
    // it cannot overflow, and the share is kept within the int range.
    const double share = std::trunc(static_cast<double>(GetMusicVolume()) * percent * 0.01);
    ChangeVolumeSoundMem(static_cast<int>(std::clamp(share, double(INT_MIN), double(INT_MAX))),
                         handle);
}

void Music::Mute() {
    ChangeVolumeSoundMem(0, handle);
}
