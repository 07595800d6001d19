#include "audio/Sound.h"

#include "audio/MasterVolume.h"
#include "platform/Kit.h"

Sound::Sound(const char* fileName) {
    handle = LoadSoundMem(fileName, 3, -1);
    source = 0;
    ApplyVolume();
    volume_registry::Register(volume_registry::EffectSounds(), &handle);
}

Sound::Sound(int* heldHandle) {
    handleRef = heldHandle;
    source = 1;
    ApplyVolume();
    volume_registry::Register(volume_registry::EffectSounds(), handleRef);
}

Sound::~Sound() {
    volume_registry::Unregister(volume_registry::EffectSounds(), source == 0 ? &handle : handleRef);
    // A shared handle belongs to its owner; only an own handle is freed here.
    if (source == 0 && handle >= 0)
        DeleteSoundMem(handle);
}

int Sound::Current() const {
    if (source == 0)
        return handle;
    if (source == 1 && handleRef != nullptr)
        return *handleRef;
    return -1;
}

void Sound::ApplyVolume() {
    if (Usable())
        ChangeVolumeSoundMem(GetEffectVolume(), Current());
}

void Sound::Play() {
    if (Usable())
        PlaySoundMem(Current(), DX_PLAYTYPE_BACK, TRUE);
}

void Sound::PlayOnce() {
    // A play under way, or a handle that cannot answer, leaves it be.
    if (IsPlaying() != 0)
        return;
    if (!played) {
        Play();
        played = true;
    }
}

int Sound::IsPlaying() {
    return Usable() ? CheckSoundMem(Current()) : -1;
}

int Sound::Stop() {
    return Usable() ? StopSoundMem(Current()) : -1;
}
