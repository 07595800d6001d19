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

// Every sound ships as Ogg Vorbis, at a quality on libvorbis' scale (0.5 is
// "q 5"): the music at kMusicQuality, the short mono effects, whose few
// partials leave quiet bands between them that a lower quality fills, at
// kEffectQuality. The README's table says how they were chosen.
constexpr float kMusicQuality = 0.5f;
constexpr float kEffectQuality = 0.8f;
float ShippedQuality(const SoundFile& sound);

// The name a sound ships under, "theme.ogg" for "theme.wav": the kit finds
// it by the name the game asks for.
std::string ShippedName(const std::string& file);

// The sound's samples as the Ogg Vorbis file that ships.
bool EncodeSound(const SoundFile& sound, float quality, std::vector<uint8_t>& out);

}  // namespace assets
