// The one door through which the kit opens images and sounds. Paths are
// written as the game writes them ("data\star.png"): "\" and "/" alike,
// relative to the working directory. Every path goes through the archive
// layer, so a data.dat beside the data folder serves its files.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "archive/DataStream.h"

namespace kit {

// Reads the whole file into `out`. False when it cannot be found or read, or
// when the archive that holds it is broken there.
bool ReadDataFile(const char* path, std::vector<uint8_t>& out);

// Opens the file to be read a piece at a time; null where ReadDataFile would
// fail to find or open it. What is opened stays readable when the file is
// removed or replaced afterwards.
std::unique_ptr<archive::DataStream> OpenDataFile(const char* path);

// Opens a sound by the name the game gives it, at the first of its places
// (SoundPlaces.h) that has it; null where none does.
std::unique_ptr<archive::DataStream> OpenSoundFile(const char* path);

}  // namespace kit
