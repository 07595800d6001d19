// Text: font faces by family name from the registered files' own name tables
// (and the system's fonts where it has a font service), glyphs through
// SDL_ttf, and a cache of rendered strings, since the game draws the same
// texts every frame.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/KitImage.h"

struct _TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name for its font

namespace kit {

class TextRenderer {
public:
    static TextRenderer& Instance();

    // Makes a font file usable by this process only; false when it is no font.
    bool AddFontFile(const std::string& path);
    bool RemoveFontFile(const std::string& path);
    // Chooses the face for all text and opens it, with its shaping made
    // ready for the scripts the game writes in: done on the first text
    // drawn, this would take a frame of play's time in the browser.
    void SelectFace(const std::string& name);
    // Chooses the size for all text, likewise.
    void SetPointSize(int size);

    // Width in pixels of UTF-8 text; 0 without a font.
    int Width(const std::string& text);
    // Draws the text with its top-left corner at (x, y) in the colour.
    void Draw(pixman_image_t* target, int targetWidth, int targetHeight, int x, int y,
              const std::string& text, uint32_t rgb);

    // Closes the font and empties the cache.
    void Release();
    // Release, and lets SDL_ttf go (at DxLib_End). The registered files and
    // the chosen face stay for the next session.
    void Shutdown();
    // Shutdown, and forgets the registered files, the chosen face and size.
    void Reset();

    struct Rendered {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> coverage;  // 8-bit alpha rows, stride a multiple of 4
        PixmanImage view;
    };

    const Rendered* Render(const std::string& text);
    bool OpenFace();
    // The file of a face: a registered face of that family name, else what
    // the system offers (an installed face of that name, or one that has
    // Japanese), where it has a font service.
    bool FindFaceFile(const std::string& name, std::string& file, int& index) const;

    std::vector<std::string> registeredFiles;
    std::string family;
    bool faceTried = false;
    bool ttfStarted = false;
    _TTF_Font* font = nullptr;
    std::string fontFile;
    std::unordered_map<std::string, Rendered> cache;
    // Rendered strings kept at most; the cache empties when it is full, which
    // only a text that changes every frame (a running number) ever causes.
    size_t cacheLimit = 512;
    static constexpr int kDefaultSize = 16;
    int pointSize = kDefaultSize;
};

}  // namespace kit
