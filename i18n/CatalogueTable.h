// The compiled translations: one table per PO file of po/, made at build
// time by tools/catalogue/make_catalogue.py.
#pragma once

namespace i18n {

struct CatalogueEntry {
    const char* source;  // the Japanese text, as the game's code writes it
    const char* text;    // its translation, never empty
};

struct CatalogueLanguage {
    const char* name;               // the PO file's name: "en", "pt_BR"
    const CatalogueEntry* entries;  // sorted by source, bytewise
    int count;
};

const CatalogueLanguage* CompiledLanguages();
int CompiledLanguageCount();

}  // namespace i18n
