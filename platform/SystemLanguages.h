// The languages the player's system prefers, for the game's choice of texts.
#pragma once

#include <string>
#include <vector>

namespace kit {

// Locale names, most preferred first ("ja_JP", "en", "en_US"), as the
// system keeps them: the user's language list on Windows, the browser's on
// the web, LANG and LANGUAGE elsewhere. Empty when the system says nothing.
std::vector<std::string> SystemLanguages();

}  // namespace kit
