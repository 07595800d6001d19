// The system's fonts through fontconfig: a face installed under the family
// name, else the first face fontconfig prefers for Japanese that has kana.
#include <fontconfig/fontconfig.h>

#include "platform/SystemFonts.h"

namespace kit {

namespace {

// A face that can show the game's texts: hiragana and katakana at least.
bool HasJapanese(FcPattern* pattern) {
    // The set still belongs to the pattern, so it is not destroyed here.
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &chars) != FcResultMatch)
        return false;
    // One letter stands for each script: U+3042 for hiragana, U+30A2 for katakana. Both must be
    // there.
    return FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x30A2);
}

bool FileOf(FcPattern* pattern, std::string& file, int& index) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &path) != FcResultMatch || path == nullptr) {
        return false;
    }
    // The path is the pattern's own memory; the copy outlives the font set the caller destroys.
    file = reinterpret_cast<const char*>(path);
    // Stays 0, the first face of the file, when the pattern names no index.
    index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    return true;
}

}  // namespace

bool FindSystemFace(const std::string& family, std::string& file, int& index) {
    FcConfig* config = FcConfigGetCurrent();
    if (config == nullptr)
        return false;
    bool found = false;
    // An empty name asks for no family in particular and goes straight to the Japanese search.
    if (!family.empty()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        // The listed patterns carry only the properties named here, and FileOf needs the file and
        // the index.
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, nullptr);
        FcFontSet* fonts = FcFontList(config, pattern, objects);
        if (fonts != nullptr) {
            for (int i = 0; i < fonts->nfont && !found; ++i)
                found = FileOf(fonts->fonts[i], file, index);
            FcFontSetDestroy(fonts);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    if (found)
        return true;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
    if (pattern == nullptr)
        return false;
    // fontconfig expects both substitutions, the configuration's and the defaults, before a
    // pattern is sorted against.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps the full list, without trimming fonts that add no new characters. The closest
    // match comes first, so the loop stops at the best face with kana.
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    if (sorted != nullptr) {
        for (int i = 0; i < sorted->nfont && !found; ++i) {
            if (HasJapanese(sorted->fonts[i]))
                found = FileOf(sorted->fonts[i], file, index);
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace kit
