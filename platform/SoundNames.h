// The Ogg Vorbis form of a sound's name, shared by every system's
// SoundPlaces.
#pragma once

#include <string>

namespace kit {

// "data\theme.wav" gives "data\theme.ogg"; a name that does not end in
// ".wav" (in any case) gives "".
std::string VorbisName(const std::string& path);

// The part after the last "\" or "/".
std::string BaseName(const std::string& path);

}  // namespace kit
