// The file formats the game reads, written byte for byte by hand so that the
// same art gives the same bytes on every build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// RGBA 8-bit PNG, straight alpha, rows top-down, deflated at a fixed level
// (1 fastest to 9 smallest).
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              int level = 6);
// A Windows icon of square RGBA images (sides 1 to 256), each stored as PNG.
struct IcoImage {
    int size = 0;
    std::vector<uint8_t> rgba;
};
bool WriteIco(const std::string& path, const std::vector<IcoImage>& images);
// 8-bit BMP with a palette of 256 greys; `values` rows top-down.
bool WriteGreyBmp(const std::string& path, const std::vector<uint8_t>& values, int width,
                  int height);
// 16-bit PCM WAV at 44100 Hz; `samples` interleaved when stereo.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels);

// Any file, byte for byte.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// A text file, byte for byte.
bool WriteText(const std::string& path, const std::string& text);

constexpr int kSampleRate = 44100;

}  // namespace assets
