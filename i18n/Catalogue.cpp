/*
 * Finds translated texts and picture paths through one shared Catalogue. Use sets `language` and
 * `table` together, with a null table standing for Japanese; Text and Picture read them on each
 * call, so a switch takes effect at the next lookup.
 */
#include "i18n/Catalogue.h"

#include <cstring>

namespace i18n {

Catalogue& Catalogue::Instance() {
    static Catalogue catalogue;
    return catalogue;
}

bool Catalogue::Use(const std::string& name) {
    if (name == kSourceLanguage) {
        language = name;
        table = nullptr;
        return true;
    }
    const CatalogueLanguage* languages = CompiledLanguages();
    for (int i = 0; i < CompiledLanguageCount(); ++i) {
        if (name == languages[i].name) {
            language = name;
            table = &languages[i];
            return true;
        }
    }
    return false;
}

const char* Catalogue::Text(const char* source) const {
    if (table == nullptr || source == nullptr)
        return source;
    // A handful of lookups a frame in a table of a few dozen: a binary
    // search is plenty.
    int lo = 0, hi = table->count;
    // The source may lie in [lo, hi), and strcmp gives the bytewise order the table is sorted in.
    // With count 5, mid is 2; if that entry sorts before the source, lo becomes 3 and mid 4. An
    // empty table skips the loop.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const int order = std::strcmp(table->entries[mid].source, source);
        if (order == 0)
            return table->entries[mid].text;
        if (order < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return source;
}

std::string Catalogue::Picture(const std::string& path) const {
    if (table == nullptr)
        return path;
    const size_t slash = path.rfind('\\');
    // A bare "game0.png" becomes "en\game0.png".
    if (slash == std::string::npos)
        return language + "\\" + path;
    // The second piece starts at the slash itself, which then separates the language from the file
    // name.
    return path.substr(0, slash + 1) + language + path.substr(slash);
}

std::vector<std::string> Languages() {
    std::vector<std::string> names = {kSourceLanguage};
    const CatalogueLanguage* languages = CompiledLanguages();
    for (int i = 0; i < CompiledLanguageCount(); ++i)
        names.emplace_back(languages[i].name);
    return names;
}

}  // namespace i18n

const char* Tr(const char* source) {
    return i18n::Catalogue::Instance().Text(source);
}

std::string LabelPicture(const char* path) {
    return i18n::Catalogue::Instance().Picture(path);
}
