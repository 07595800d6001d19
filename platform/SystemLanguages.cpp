#include "platform/SystemLanguages.h"

#include <SDL.h>

namespace kit {

// SDL asks each system in its own way, so this one call serves the desktop,
// Windows and the browser alike; it needs no SDL_Init.
std::vector<std::string> SystemLanguages() {
    std::vector<std::string> names;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr)
        return names;
    for (const SDL_Locale* l = locales; l->language != nullptr; ++l) {
        std::string name = l->language;
        if (l->country != nullptr)
            name += std::string("_") + l->country;
        names.push_back(name);
    }
    SDL_free(locales);
    return names;
}

}  // namespace kit
