// The page delivers the music of play in music.dat after the title's own
// data, so that the title starts sooner on a slow line; a load that needs
// it before it has come waits for it, and the game never starts a layer
// short.
#include "platform/SoundPlaces.h"

#include <emscripten.h>

#include "platform/SoundNames.h"

namespace {

// 1 while the page is still fetching music.dat, which it writes into the
// file system when it comes. The page shows that the game waits for it.
EM_JS(int, nightglaze_late_data_pending, (int waiting), {
    const pending = Module.nightglazeLateDataPending ? Module.nightglazeLateDataPending() : false;
    if (Module.nightglazeWaitingForData)
        Module.nightglazeWaitingForData(waiting && pending);
    return pending ? 1 : 0;
});

}  // namespace

namespace kit {

std::vector<std::string> SoundPlaces(const std::string& path) {
    std::vector<std::string> places{path};
    const std::string vorbis = VorbisName(path);
    if (!vorbis.empty())
        places.push_back(vorbis);
    places.push_back("music\\" + BaseName(path));
    if (!vorbis.empty())
        places.push_back("music\\" + BaseName(vorbis));
    return places;
}

bool AwaitLateData() {
    if (!nightglaze_late_data_pending(0))
        return false;
    // The frame on screen stays; the page's events (and the sound) go on.
    while (nightglaze_late_data_pending(1))
        emscripten_sleep(20);
    nightglaze_late_data_pending(0);
    return true;
}

}  // namespace kit
