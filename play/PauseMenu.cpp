#include "play/PauseMenu.h"

#include "app/Backdrop.h"
#include "app/ScreenConfig.h"
#include "app/Transition.h"
#include "i18n/Catalogue.h"
#include "input/Key.h"
#include "input/Mouse.h"
#include "platform/Kit.h"
#include "settings/ConfigScene.h"

namespace {

int Unit() {
    return ScreenConfig::Instance().Width() / 20;
}
int Third() {
    return ScreenConfig::Instance().Height() / 3;
}

}  // namespace

PlayOverlay::PlayOverlay()
    : goOnButton(LabelPicture("data\\game0.png").c_str(), LabelPicture("data\\game1.png").c_str(),
                 Unit() * 6, Third() + 60),
      configButton(LabelPicture("data\\config0.png").c_str(),
                   LabelPicture("data\\config1.png").c_str(), Unit() * 12, Third() + 60),
      exitButton(LabelPicture("data\\exit0.png").c_str(), LabelPicture("data\\exit1.png").c_str(),
                 Unit(), Third() + 240) {}

OverlayChoice PlayOverlay::Update(Mouse& mouse) {
    ClearDrawScreen();
    frozen.Draw();
    // A transition cut short by the closing window is no choice: the loop
    // ends at its next ProcessMessage instead.
    if (exitButton.Update(mouse) && exitButton.IsClicked(mouse) && Transition()) {
        return OverlayChoice::kExit;
    }
    if (goOnButton.Update(mouse) && goOnButton.IsClicked(mouse))
        return OverlayChoice::kGoOn;
    if (configButton.Update(mouse) && configButton.IsClicked(mouse)) {
        Backdrop backdrop;
        ConfigScene(true, backdrop);
    }
    return OverlayChoice::kNone;
}

OverlayAnswer PauseMenu() {
    Mouse& mouse = Mouse::Instance();
    Key& key = Key::Instance();
    mouse.SetVisible(true);
    PlayOverlay overlay;
    while (ProcessMessage() == 0) {
        const OverlayChoice choice = overlay.Update(mouse);
        // The cursor stays visible for the title menu.
        if (choice == OverlayChoice::kExit)
            return OverlayAnswer::kExit;
        if (choice == OverlayChoice::kGoOn)
            break;
        // The press of Escape that opened the menu was taken by play, so only
        // a fresh one closes it.
        if (key.IsPressed(KEY_INPUT_ESCAPE))
            break;
        ScreenFlip();
    }
    mouse.SetVisible(false);
    return OverlayAnswer::kGoOn;
}
