/*
 * Gives the path as asked, then its .ogg form if it ends in .wav; nothing is waited for.
 */
#include "platform/SoundPlaces.h"

#include "platform/SoundNames.h"

namespace kit {

std::vector<std::string> SoundPlaces(const std::string& path) {
    std::vector<std::string> places{path};
    if (std::string vorbis = VorbisName(path); !vorbis.empty())
        places.push_back(std::move(vorbis));
    return places;
}

bool AwaitLateData() {
    return false;
}

}  // namespace kit
