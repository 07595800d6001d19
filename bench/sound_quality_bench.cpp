// sound_quality_bench [QUALITY...]
//
// Encodes every sound of the game at each quality (libvorbis' scale, 0.0 to
// 1.0; by default 0.0 to 0.6), decodes it as the kit does and prints how far
// it is from the samples it was made from (tools/assets/SoundCompare.h), with
// the size of the file. The last rows of each quality sum the sizes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/VorbisStream.h"
#include "tools/assets/Music.h"
#include "tools/assets/SoundCompare.h"

int main(int argc, char** argv) {
    std::vector<float> qualities;
    for (int i = 1; i < argc; ++i)
        qualities.push_back(std::strtof(argv[i], nullptr));
    if (qualities.empty())
        qualities = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    const std::vector<assets::SoundFile> sounds = assets::MakeSounds();
    std::printf("%-18s %4s %9s %9s %8s %15s %9s %9s %9s %9s %9s\n", "sound", "q", "bytes",
                "samples", "level dB", "spect dB@Hz", "bandN dB", "100msN dB", "seam", "orig seam",
                "usual");
    for (float q : qualities) {
        size_t total = 0, music = 0;
        for (const assets::SoundFile& sound : sounds) {
            std::vector<uint8_t> file;
            if (!assets::EncodeSound(sound, q, file)) {
                std::fprintf(stderr, "%s: cannot encode\n", sound.file.c_str());
                return 1;
            }
            kit::audio::VorbisStream stream;
            std::vector<int16_t> decoded;
            if (!stream.Open(&file)) {
                std::fprintf(stderr, "%s: cannot decode\n", sound.file.c_str());
                return 1;
            }
            while (!stream.Step(1 << 16, decoded)) {
            }
            std::vector<int16_t> original = sound.samples;
            if (sound.channels == 1) {
                original.clear();
                for (int16_t s : sound.samples)
                    original.insert(original.end(), {s, s});
            }
            const assets::SoundComparison c = assets::Compare(original, decoded);
            std::printf("%-18s %4.1f %9zu %9s %8.2f %9.2f@%5.0f %9.1f %9.1f %9.4f %9.4f %9.4f\n",
                        sound.file.c_str(), q, file.size(),
                        decoded.size() == original.size() ? "same" : "DIFFER", c.levelDb,
                        c.spectrumDb, c.spectrumHz, c.bandNoiseDb, c.windowNoiseDb, c.seamStep,
                        c.originalSeamStep, c.usualStep);
            total += file.size();
            if (sound.channels == 2)
                music += file.size();
        }
        std::printf("%-18s %4.1f %9zu\n%-18s %4.1f %9zu\n", "(music)", q, music, "(all)", q, total);
    }
    return 0;
}
