// The entry: sets the kit up, runs the scene loop between the title menu and
// the scenes it chooses, then saves the settings and shuts the kit down.
#include <optional>

#include "app/Backdrop.h"
#include "app/FontResource.h"
#include "app/GameStart.h"
#include "app/TitleMenu.h"
#include "i18n/Catalogue.h"
#include "i18n/Language.h"
#include "platform/Kit.h"
#include "play/ClockScene.h"
#include "play/GameScene.h"
#include "settings/ConfigScene.h"
#include "settings/SaveData.h"

#ifndef NIGHTGLAZE_ARCHIVE_KEY
#error "NIGHTGLAZE_ARCHIVE_KEY must name the key string data.dat was packed with"
#endif

namespace {
constexpr int kIconResource = 103;
}  // namespace

int main() {
    SetWindowIconID(kIconResource);
    if (!StartGameKit())
        return -1;
    // The texts follow the languages the player's system prefers.
    i18n::Catalogue::Instance().Use(i18n::SystemLanguage());
    // A browser tab is closed more often than a game is quit.
    SetPageHideCallback([] { SaveData::Instance().Save(); });

    // The font's registration must end before the kit does, while the
    // backdrop may go last.
    std::optional<FontResource> font;
    font.emplace();
    Backdrop backdrop;

    for (;;) {
        const int choice = TitleMenu(backdrop);
        if (choice == kMenuEndless) {
            GameScene();
        } else if (choice == kMenuTimed) {
            ClockScene();
        } else if (choice == kMenuConfig) {
            ConfigScene(false, backdrop);
        } else {
            break;
        }
    }

    SaveData::Instance().Save();
    font.reset();
    DxLib_End();
    return 0;
}
