// Where a sound the game names is looked for. The game asks for
// "data\theme.wav" as it always has; what ships is its Ogg Vorbis form,
// "data\theme.ogg", and a WAV under the old name (a modder's) comes first.
// The browser receives the music of play after the title has started, in
// an archive of its own (music.dat, for the folder "music"), and a load that
// needs it waits for it there.
#pragma once

#include <string>
#include <vector>

namespace kit {

// The paths to try for the sound `path`, in order.
std::vector<std::string> SoundPlaces(const std::string& path);

// Where data is still on its way: waits until it has come and answers true,
// so that the caller looks again; false at once where nothing is coming.
// The frame on screen stays while it waits.
bool AwaitLateData();

}  // namespace kit
