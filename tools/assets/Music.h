// The game's music and sound effects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct SoundFile {
    std::string file;  // name inside the data folder
    int channels = 2;
    std::vector<int16_t> samples;
};

std::vector<SoundFile> MakeSounds();

}  // namespace assets
