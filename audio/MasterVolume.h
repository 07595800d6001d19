// The two master volumes (0 silent to 255 full) and the registers of live
// sounds they reach. Both start from the saved settings before the entry
// runs, taken as read (the kit treats 256 and more as full and 0 and less as
// silent); only the setters change them after that, and the setters clamp.
#pragma once

#include <vector>

int GetMusicVolume();
void SetMusicVolume(int volume);
int GetEffectVolume();
void SetEffectVolume(int volume);

namespace volume_registry {
// For every live Music, a pointer to its handle, in order of construction.
std::vector<int*>& MusicSounds();
// For every live Sound, a pointer to the handle it plays, in order of
// construction; a handle shared by several Sounds stands here once for each.
std::vector<int*>& EffectSounds();
void Register(std::vector<int*>& list, int* handle);
// Removes one entry for `handle` (one object's worth).
void Unregister(std::vector<int*>& list, int* handle);
// Restores both master volumes from the settings store, unclamped, as at
// start-up. For tests that change the settings under the store.
void ReloadFromSettings();
}  // namespace volume_registry
