#include "app/TitleMenu.h"

#include "app/Backdrop.h"
#include "app/ScreenConfig.h"
#include "app/Transition.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "i18n/Catalogue.h"
#include "input/Key.h"
#include "input/Mouse.h"
#include "platform/Kit.h"
#include "ui/Button.h"

// The theme lives for the whole run so that its playing state survives the
// configuration screen; a game stops it, and the next visit starts it again.
Music& TitleMusic() {
    static Music music("data\\theme.wav");
    return music;
}

namespace {

struct MenuEntry {
    const char* normalFile;
    const char* hoverFile;
    int offset;  // below a third of the screen's height
    int choice;
    bool leavesMusic;  // the configuration screen is entered with the music on
};

constexpr MenuEntry kEntries[] = {
    {"data\\game0.png", "data\\game1.png", 60, kMenuEndless, false},
    {"data\\clock0.png", "data\\clock1.png", 120, kMenuTimed, false},
    {"data\\config0.png", "data\\config1.png", 180, kMenuConfig, true},
    {"data\\exit0.png", "data\\exit1.png", 240, kMenuExit, false},
};
constexpr int kEntryCount = sizeof(kEntries) / sizeof(kEntries[0]);

}  // namespace

int TitleMenu(Backdrop& backdrop) {
    Mouse& mouse = Mouse::Instance();
    Key& key = Key::Instance();
    mouse.SetVisible(true);

    const int x = ScreenConfig::Instance().Width() / 20;
    const int top = ScreenConfig::Instance().Height() / 3;
    // The labels are part of the pictures, one set per language.
    auto make = [&](const MenuEntry& e) {
        return Button(LabelPicture(e.normalFile).c_str(), LabelPicture(e.hoverFile).c_str(), x,
                      top + e.offset);
    };
    Button game = make(kEntries[0]);
    Button clock = make(kEntries[1]);
    Button config = make(kEntries[2]);
    Button exit = make(kEntries[3]);
    Button* buttons[kEntryCount] = {&game, &clock, &config, &exit};

    Music& music = TitleMusic();
    if (music.IsPlaying() == 0)
        music.Play();

    Sound gameHover("data\\無題.wav");
    Sound clockHover("data\\無題.wav");
    Sound configHover("data\\無題.wav");
    Sound exitHover("data\\無題.wav");
    Sound* hovers[kEntryCount] = {&gameHover, &clockHover, &configHover, &exitHover};

    while (ProcessMessage() == 0) {
        ClearDrawScreen();
        backdrop.Update();
        for (int i = 0; i < kEntryCount; ++i) {
            if (!buttons[i]->Update(mouse)) {
                hovers[i]->ResetOnce();
                continue;
            }
            hovers[i]->PlayOnce();
            if (!buttons[i]->IsClicked(mouse))
                continue;
            if (kEntries[i].leavesMusic)
                return kEntries[i].choice;
            music.Stop();
            // A transition cut short by the closing window is no choice: the
            // next ProcessMessage ends the menu.
            if (Transition())
                return kEntries[i].choice;
        }
        if (key.IsPressed(KEY_INPUT_ESCAPE))
            break;
        ScreenFlip();
    }
    return kMenuQuit;
}
