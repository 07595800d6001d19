#include "tools/assets/Labels.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/Headless.h"
#include "platform/Kit.h"

namespace assets {

bool Labels::Open(const std::string& file) {
    Close();
    fontFile = file;
    kit::UseHeadless(true);
    if (DxLib_Init() < 0)
        return false;
    open = true;
    SetDrawScreen(DX_SCREEN_BACK);
    AddFontResourceExA(fontFile.c_str(), FR_PRIVATE, nullptr);
    ChangeFont("しねきゃぷしょん");
    // A face that fails to open draws nothing, and a file that fontconfig
    // did not take leaves some other face of the machine standing in: either
    // way there is no label to be had, and the caller stops rather than make
    // buttons without text or in a stand-in face.
    std::error_code error;
    if (!std::filesystem::equivalent(kit::CurrentFontFile(), fontFile, error))
        return false;
    return !Draw("あ").coverage.empty();
}

void Labels::Close() {
    if (!open)
        return;
    RemoveFontResourceExA(fontFile.c_str(), FR_PRIVATE, nullptr);
    DxLib_End();
    open = false;
}

TextInk Labels::Draw(const std::string& text, int size) {
    TextInk ink;
    if (!open)
        return ink;
    ClearDrawScreen();
    constexpr int kMargin = 8;
    // Drawn at its own size, so the strokes keep the face's own shapes; the
    // size goes back to the default afterwards, as the game draws its texts.
    SetFontSize(size);
    DrawString(kMargin, kMargin, text.c_str(), GetColor(255, 255, 255));
    const int width = GetDrawStringWidth(text.c_str(), int(std::strlen(text.c_str())));
    SetFontSize(-1);
    const int frameW = kit::FrameWidth(), frameH = kit::FrameHeight();
    const uint32_t* frame = kit::FramePixels();
    if (frame == nullptr || width <= 0)
        return ink;
    // Text is white on black, so any channel is its coverage. The ink box
    // crops the empty rows above and below the glyphs.
    const int x1 = std::min(frameW, kMargin + width + 4), y1 = std::min(frameH, kMargin + 3 * size);
    int top = y1, bottom = -1, left = x1, right = -1;
    for (int y = 0; y < y1; ++y) {
        for (int x = 0; x < x1; ++x) {
            if ((frame[size_t(y) * frameW + x] & 0xFF) != 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    if (bottom < 0)
        return ink;
    ink.width = right - left + 1;
    ink.height = bottom - top + 1;
    ink.coverage.resize(size_t(ink.width) * ink.height);
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            const uint32_t p = frame[size_t(top + y) * frameW + left + x];
            ink.coverage[size_t(y) * ink.width + x] = float(p & 0xFF) / 255.f;
        }
    }
    return ink;
}

}  // namespace assets
