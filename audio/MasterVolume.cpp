#include "audio/MasterVolume.h"

#include <algorithm>

#include "platform/Kit.h"
#include "settings/SaveData.h"

namespace {

// Dynamic initialisation runs before the entry function, so the volumes come
// from "savedata.txt" as the store read it.
int musicVolume = SaveData::Instance().GetInt("bgm");
int effectVolume = SaveData::Instance().GetInt("se");

int Clamp(int v) {
    return std::clamp(v, 0, 255);
}

}  // namespace

namespace volume_registry {

// Never destroyed: the title music is a function-local static that may be
// torn down after any other static of this file.
std::vector<int*>& MusicSounds() {
    static auto* list = new std::vector<int*>();
    return *list;
}

std::vector<int*>& EffectSounds() {
    static auto* list = new std::vector<int*>();
    return *list;
}

void Register(std::vector<int*>& list, int* handle) {
    list.push_back(handle);
}

void Unregister(std::vector<int*>& list, int* handle) {
    auto it = std::find(list.begin(), list.end(), handle);
    if (it != list.end())
        list.erase(it);
}

void ReloadFromSettings() {
    musicVolume = SaveData::Instance().GetInt("bgm");
    effectVolume = SaveData::Instance().GetInt("se");
}

}  // namespace volume_registry

int GetMusicVolume() {
    return musicVolume;
}

void SetMusicVolume(int volume) {
    musicVolume = Clamp(volume);
    for (int* handle : volume_registry::MusicSounds())
        ChangeVolumeSoundMem(musicVolume, *handle);
}

int GetEffectVolume() {
    return effectVolume;
}

void SetEffectVolume(int volume) {
    effectVolume = Clamp(volume);
    for (int* handle : volume_registry::EffectSounds())
        ChangeVolumeSoundMem(effectVolume, *handle);
}
