// The game's texts in the player's language. The game's code writes every
// text it shows in Japanese and hands it to Tr; the catalogue answers the
// translation of the language in use, or the Japanese text itself when the
// language is Japanese or the translation is missing, so a text is never
// blank. Pictures that hold words have a copy per language in a folder of
// their own, found through Picture.
#pragma once

#include <string>
#include <vector>

#include "i18n/CatalogueTable.h"

namespace i18n {

// The language the game's own texts are written in.
inline constexpr const char* kSourceLanguage = "ja";

class Catalogue {
public:
    static Catalogue& Instance();

    // Switches to `name` ("ja" or a language of po/); false, and nothing
    // changes, when there is no such catalogue.
    bool Use(const std::string& name);
    const std::string& Language() const { return language; }

    // The translation of `source`, or `source` itself.
    const char* Text(const char* source) const;
    // The picture of the language in use: "data\en\game0.png" for
    // "data\game0.png" in English, the path itself in Japanese.
    std::string Picture(const std::string& path) const;

    std::string language = kSourceLanguage;
    const CatalogueLanguage* table = nullptr;
};

// Every language the game can show: Japanese first, then po/'s in name order.
std::vector<std::string> Languages();

}  // namespace i18n

// The text the game shows for `source` (format_arg: a translated format is
// checked against the arguments as the Japanese one is).
__attribute__((format_arg(1))) const char* Tr(const char* source);

// A picture that holds words, in the language in use (Catalogue::Picture).
std::string LabelPicture(const char* path);
