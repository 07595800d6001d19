// The one door through which the kit opens images and sounds. Paths are
// written as the game writes them ("data\star.png"): "\" and "/" alike,
// relative to the working directory.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// Reads the whole file into `out`. False when it cannot be found or read.
bool ReadDataFile(const char* path, std::vector<uint8_t>& out);

}  // namespace kit
