/*
 * Picks the game's language from the player's locale settings. SystemLanguage hands the process
 * environment and the system's list to PreferredLocales, and ChooseLanguage walks the result
 * against Languages(). Both steps work only on their arguments, so they can be run with made-up
 * settings.
 */
#include "i18n/Language.h"

#include <algorithm>
#include <cstdlib>

#include "i18n/Catalogue.h"
#include "platform/SystemLanguages.h"

namespace i18n {

namespace {

// "ja_JP.UTF-8@euro" -> "ja_JP"; "en-US" -> "en_US".
std::string Bare(const std::string& locale) {
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

bool IsCLocale(const std::string& locale) {
    const std::string name = Bare(locale);
    return name == "C" || name == "POSIX";
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::string ChooseLanguage(const std::vector<std::string>& preferred,
                           const std::vector<std::string>& available) {
    std::string fallback = Has(available, "en") ? "en" : kSourceLanguage;
    for (const std::string& locale : preferred) {
        // A C locale ends the search at once, even if later entries would match.
        if (IsCLocale(locale))
            return fallback;
        std::string name = Bare(locale);
        if (name.empty())
            continue;
        if (Has(available, name))
            return name;
        // Without an underscore find gives npos, so the whole name is simply tried again.
        std::string language = name.substr(0, name.find('_'));
        if (Has(available, language))
            return language;
    }
    return fallback;
}

std::vector<std::string> PreferredLocales(const Environment& environment,
                                          const std::vector<std::string>& system) {
    auto value = [&](const char* name) {
        // An unset variable comes back as null, which std::string must not be built from; it
        // counts as empty.
        const char* text = environment(name);
        return std::string(text != nullptr ? text : "");
    };
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = value(name);
        if (!locale.empty())
            break;
    }
    // Returned alone, the C locale leads ChooseLanguage straight to its fallback.
    if (!locale.empty() && IsCLocale(locale))
        return {locale};
    std::vector<std::string> locales;
    // With no locale set, LANGUAGE is not read and the system's list stands alone.
    if (!locale.empty()) {
        const std::string list = value("LANGUAGE");
        // Empty items are skipped: "de::fr" gives "de" (0 to 2), nothing at 3, then "fr" (4 to 6);
        // at becomes 7, past the size of 6, and the loop ends.
        for (size_t at = 0; at <= list.size();) {
            size_t end = list.find(':', at);
            if (end == std::string::npos)
                end = list.size();
            if (end > at)
                locales.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        locales.push_back(locale);
    }
    locales.insert(locales.end(), system.begin(), system.end());
    return locales;
}

std::string SystemLanguage() {
    const auto environment = [](const char* name) -> const char* { return std::getenv(name); };
    return ChooseLanguage(PreferredLocales(environment, kit::SystemLanguages()), Languages());
}

}  // namespace i18n
