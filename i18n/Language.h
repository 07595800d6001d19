// Which of the game's languages the player gets: the first one the player's
// system prefers that the game has, and English when none is.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace i18n {

// `preferred` holds locale names, most preferred first ("ja_JP.UTF-8",
// "en-US", "pt_BR", "C"); a name matches a language of `available` by its
// whole name or by its language alone ("pt_BR", then "pt"). The C locale
// means English, as it does for every program.
std::string ChooseLanguage(const std::vector<std::string>& preferred,
                           const std::vector<std::string>& available);

// The player's preferred locales, read as gettext reads them: the locale is
// the first set of LC_ALL, LC_MESSAGES and LANG; unless it is C, the list
// in LANGUAGE (colon-separated) comes before it. The system's own list
// (`system`) follows; with the C locale it is not asked.
using Environment = std::function<const char*(const char* name)>;
std::vector<std::string> PreferredLocales(const Environment& environment,
                                          const std::vector<std::string>& system);

// The language for this process: its environment and the system's list.
std::string SystemLanguage();

}  // namespace i18n
