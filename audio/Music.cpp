#include "audio/Music.h"

#include <algorithm>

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
    if (handle >= 0) DeleteSoundMem(handle);
}

void Music::ApplyVolume() { ChangeVolumeSoundMem(GetMusicVolume(), handle); }

void Music::Play() { PlaySoundMem(handle, DX_PLAYTYPE_LOOP, TRUE); }

void Music::Stop() { StopSoundMem(handle); }

int Music::IsPlaying() { return CheckSoundMem(handle); }

void Music::SetVolumePercent(int percent) {
    percent = std::clamp(percent, 0, 100);
    ChangeVolumeSoundMem(static_cast<int>(GetMusicVolume() * percent * 0.01), handle);
}

void Music::Mute() { ChangeVolumeSoundMem(0, handle); }
