// Text for the button labels, drawn by the kit with the game's own font, so
// that the labels and the game's texts are one hand.
#pragma once

#include <string>
#include <vector>

namespace assets {

// A white-on-nothing image of a text: coverage 0..1 per pixel, cropped to
// the ink.
struct TextInk {
    int width = 0;
    int height = 0;
    std::vector<float> coverage;
};

class Labels {
public:
    // Starts the kit headless and selects the font file's face. False when
    // the kit cannot start or the face has no ink for a kana.
    bool Open(const std::string& fontFile);
    void Close();
    ~Labels() { Close(); }

    // The text drawn at `size` pixels (the game's texts are 16).
    TextInk Draw(const std::string& text, int size = 16);

    bool open = false;
    std::string fontFile;
};

}  // namespace assets
