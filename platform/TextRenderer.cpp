/*
 * Measures and draws UTF-8 text with one open font at a time. Width and Draw both go through
 * Render, which answers from the cache or opens the face on demand and keeps the string's alpha
 * coverage; Draw then lays that coverage on the target in the asked colour. The cache is keyed by
 * the text alone, so a change of face, size or registered files goes through Release, which drops
 * the cache along with the font. The next use opens the font again.
 */
#include "platform/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "platform/FontNames.h"
#include "platform/SystemFonts.h"

namespace kit {

TextRenderer& TextRenderer::Instance() {
    static TextRenderer renderer;
    return renderer;
}

bool TextRenderer::AddFontFile(const std::string& path) {
    if (!IsFontFile(path))
        return false;
    // A path added twice is listed twice, and RemoveFontFile takes off one entry per call.
    registeredFiles.push_back(path);
    // A face chosen before the file came may now be found under its own name.
    Release();
    return true;
}

bool TextRenderer::RemoveFontFile(const std::string& path) {
    auto it = std::find(registeredFiles.begin(), registeredFiles.end(), path);
    if (it == registeredFiles.end())
        return false;
    registeredFiles.erase(it);
    Release();
    return true;
}

void TextRenderer::SelectFace(const std::string& name) {
    // The same name is skipped only while its font is open; after a failed opening, choosing it
    // again makes another attempt.
    if (name == family && font != nullptr)
        return;
    family = name;
    Release();
    if (!OpenFace())
        return;
    // Sizing a letter of each script (Latin, hiragana, katakana, kanji)
    // makes the face's shaping plan for it; the first also loads the
    // face's substitution tables.
    for (const char* letter : {"A", "あ", "ア", "字"}) {
        int width = 0;
        int height = 0;
        // The measured sizes are not used; the call is made for the work it causes inside the
        // font.
        TTF_SizeUTF8(font, letter, &width, &height);
    }
}

void TextRenderer::SetPointSize(int size) {
    if (size == pointSize)
        return;
    pointSize = size;
    // The font is opened at a fixed size, so it has to be closed here; the next text opens it at
    // the new one.
    Release();
}

bool TextRenderer::FindFaceFile(const std::string& name, std::string& file, int& index) const {
    if (FindFamily(registeredFiles, name, file, index))
        return true;
    return FindSystemFace(name, file, index);
}

bool TextRenderer::OpenFace() {
    if (font != nullptr)
        return true;
    if (faceTried)
        return false;
    // Set before the attempt, so that a face that can't be opened is not searched for again with
    // every text. Release clears it.
    faceTried = true;
    if (!ttfStarted) {
        if (TTF_Init() != 0)
            return false;
        ttfStarted = true;
    }
    std::string file;
    int index = 0;
    if (!FindFaceFile(family, file, index))
        return false;
    font = TTF_OpenFontIndex(file.c_str(), pointSize, index);
    if (font != nullptr)
        fontFile = file;
    return font != nullptr;
}

const TextRenderer::Rendered* TextRenderer::Render(const std::string& text) {
    auto found = cache.find(text);
    if (found != cache.end())
        return &found->second;
    if (text.empty() || !OpenFace())
        return nullptr;
    // Emptied before the new entry goes in, so the entry returned is not lost. A pointer from an
    // earlier Render does not survive this, nor a Release.
    if (cache.size() >= cacheLimit)
        cache.clear();
    // The entry exists before the rendering: a text that fails stays cached as an empty one and is
    // not tried again each frame.
    Rendered& entry = cache[text];
    const SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    SDL_Surface* argb = surface != nullptr
                            ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)
                            : nullptr;
    if (surface != nullptr)
        SDL_FreeSurface(surface);
    if (argb == nullptr)
        return &entry;  // nothing to show: width 0, drawn as nothing
    if (argb->w > 0 && argb->h > 0 && SDL_LockSurface(argb) == 0) {
        entry.width = argb->w;
        entry.height = argb->h;
        // pixman wants rows in whole 32-bit words, so the width is rounded up to a multiple of 4:
        // 13 becomes 16, and 16 stays.
        const int stride = (argb->w + 3) & ~3;
        entry.coverage.assign(static_cast<size_t>(stride) * argb->h, 0);
        for (int y = 0; y < argb->h; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                // In ARGB8888 the top byte is the alpha; the white of the rendering is dropped.
                entry.coverage[static_cast<size_t>(y) * stride + x] =
                    static_cast<uint8_t>(row[x] >> 24);
            }
        }
        SDL_UnlockSurface(argb);
        // The view uses the memory of `coverage` without copying it, so the vector must not be
        // resized while the view lives.
        entry.view.reset(
            pixman_image_create_bits(PIXMAN_a8, entry.width, entry.height,
                                     reinterpret_cast<uint32_t*>(entry.coverage.data()), stride));
    }
    SDL_FreeSurface(argb);
    return &entry;
}

int TextRenderer::Width(const std::string& text) {
    const Rendered* rendered = Render(text);
    return rendered != nullptr ? rendered->width : 0;
}

void TextRenderer::Draw(pixman_image_t* target, int targetWidth, int targetHeight, int x, int y,
                        const std::string& text, uint32_t rgb) {
    const Rendered* rendered = Render(text);
    if (rendered == nullptr || !rendered->view)
        return;
    // Clips the text to the target. The sums are 64-bit because x plus the width could overflow an
    // int.
    const int64_t x0 = std::max<int64_t>(x, 0);
    const int64_t y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + rendered->width, targetWidth);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + rendered->height, targetHeight);
    if (x0 >= x1 || y0 >= y1)
        return;
    // The glyphs' coverage masks a solid source in the colour: one rendering
    // serves every colour the text is drawn in.
    pixman_color_t colour;
    // Widens 8 bits to 16 over the full range: 0xFF * 257 is 0xFFFF, and 0x80 becomes 0x8080.
    colour.red = static_cast<uint16_t>(((rgb >> 16) & 0xFF) * 257);
    colour.green = static_cast<uint16_t>(((rgb >> 8) & 0xFF) * 257);
    colour.blue = static_cast<uint16_t>((rgb & 0xFF) * 257);
    colour.alpha = 0xFFFF;
    PixmanImage solid(pixman_image_create_solid_fill(&colour));
    // The mask starts where the clipping cut it: at x = -5, x0 is 0 and the first 5 columns of
    // coverage are skipped.
    pixman_image_composite32(PIXMAN_OP_OVER, solid.get(), rendered->view.get(), target, 0, 0,
                             static_cast<int>(x0 - x), static_cast<int>(y0 - y),
                             static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                             static_cast<int>(y1 - y0));
}

void TextRenderer::Release() {
    cache.clear();
    if (font != nullptr) {
        TTF_CloseFont(font);
        font = nullptr;
    }
    fontFile.clear();
    faceTried = false;
}

void TextRenderer::Shutdown() {
    // The font must be closed before TTF_Quit.
    Release();
    if (ttfStarted) {
        TTF_Quit();
        ttfStarted = false;
    }
}

void TextRenderer::Reset() {
    Shutdown();
    registeredFiles.clear();
    family.clear();
    pointSize = kDefaultSize;
}

}  // namespace kit
