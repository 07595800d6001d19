// The text operations of the kit.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/KitTrace.h"
#include "platform/TextRenderer.h"

namespace {

// Returns the formatted text, or an empty string for a null format or a formatting error. Short
// results come from one pass into a stack buffer; longer ones take a second pass into a string of
// the measured length.
std::string Format(const char* format, va_list args) {
    if (format == nullptr)
        return std::string();
    // A va_list can be walked only once, so the first pass uses a copy and leaves `args` fresh for
    // the second.
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0)
        return std::string();
    // `needed` leaves out the terminator: 255 bytes still fit in the buffer, 256 do not.
    if (static_cast<size_t>(needed) < sizeof small)
        return std::string(small, needed);
    // One byte more for the terminator vsnprintf writes; the resize below takes it off again.
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(needed);
    return text;
}

// The first `byteLength` bytes of the text, without a cut-off UTF-8
// sequence at the end.
std::string Prefix(const char* text, int byteLength) {
    const size_t whole = std::strlen(text);
    // A negative length means the whole text, and one past the end is cut to it.
    size_t length = byteLength < 0 ? whole : std::min(whole, static_cast<size_t>(byteLength));
    // Steps back while the first byte left out is a continuation byte. Two three-byte letters cut
    // at 4: text[4] continues the second letter, text[3] starts it, so 3 bytes remain.
    while (length > 0 && length < whole &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return std::string(text, length);
}

// -1 before the kit is initialised; otherwise 0, even when no font could be opened and nothing was
// drawn.
int Draw(int x, int y, const std::string& text, unsigned color) {
    kit::KitState& s = kit::KitState::Instance();
    if (!s.initialised)
        return -1;
    kit::TextRenderer::Instance().Draw(s.frameView.get(), s.frameWidth, s.frameHeight, x, y, text,
                                       color);
    return 0;
}

}  // namespace

int ChangeFont(const char* fontName, int) {
    kit::TextRenderer::Instance().SelectFace(fontName != nullptr ? fontName : "");
    return 0;
}

int SetFontSize(int fontSize) {
    // A size below 1 selects the default of 16.
    kit::TextRenderer::Instance().SetPointSize(fontSize >= 1 ? fontSize
                                                             : kit::TextRenderer::kDefaultSize);
    return 0;
}

// The edge colour only matters to edged font types, which the kit has not.
int DrawString(int x, int y, const char* text, unsigned color, unsigned edgeColor) {
    kit::TraceCall("DrawString", {double(x), double(y), double(color), double(edgeColor)},
                   text != nullptr ? text : "");
    if (text == nullptr)
        return -1;
    return Draw(x, y, text, color);
}

int DrawFormatString(int x, int y, unsigned color, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    // Traced after formatting, so the trace holds the finished text, and before Draw, so a refused
    // call is traced too.
    kit::TraceCall("DrawFormatString", {double(x), double(y), double(color)}, text.c_str());
    return Draw(x, y, text, color);
}

int GetDrawStringWidth(const char* text, int byteLength, int) {
    if (text == nullptr)
        return -1;
    return kit::TextRenderer::Instance().Width(Prefix(text, byteLength));
}

int GetDrawFormatStringWidth(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    return kit::TextRenderer::Instance().Width(text);
}

namespace {

// The game writes paths with "\"; the files are opened with the system's "/".
std::string PlainPath(const char* fileName) {
    std::string path = fileName != nullptr ? fileName : "";
    // Adding and removing must both convert: RemoveFontFile finds a file by comparing the path
    // exactly as it was stored.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

// Answers the number of faces added, as the system call does: 0 on failure.
int AddFontResourceExA(const char* fileName, unsigned, void*) {
    return kit::TextRenderer::Instance().AddFontFile(PlainPath(fileName)) ? 1 : 0;
}

int RemoveFontResourceExA(const char* fileName, unsigned, void*) {
    return kit::TextRenderer::Instance().RemoveFontFile(PlainPath(fileName)) ? 1 : 0;
}

namespace kit {

// Opens the chosen face if need be, so the answer is empty only when no font can be opened.
// OpenFontFile below just reports what is open already.
std::string CurrentFontFile() {
    TextRenderer& text = TextRenderer::Instance();
    text.OpenFace();
    return text.fontFile;
}

std::string OpenFontFile() {
    return TextRenderer::Instance().fontFile;
}

}  // namespace kit
