/*
 * Shows the end of a game in a loop of its own: each pass redraws the frozen frame with its
 * buttons, then the title and totals, until a button, Escape or a closing window ends it. The
 * caller must not have flipped or cleared the screen yet, because the overlay captures the frame
 * as drawn so far.
 */
#include "play/GameOverScreen.h"

#include <cstring>

#include "app/ScreenConfig.h"
#include "audio/Sound.h"
#include "i18n/Catalogue.h"
#include "input/Key.h"
#include "input/Mouse.h"
#include "platform/Kit.h"
#include "play/PauseMenu.h"
#include "play/ScoreBoard.h"

OverlayAnswer GameOverScreen(const ScoreBoard& scoreBoard) {
    Mouse& mouse = Mouse::Instance();
    Key& key = Key::Instance();
    const int w = ScreenConfig::Instance().Width();
    const int third = ScreenConfig::Instance().Height() / 3;
    mouse.SetVisible(true);
    PlayOverlay overlay;
    Sound finSound("data\\fin.wav");
    finSound.Play();
    // Measured once with the font in use, so the title stays centred.
    const char* title = Tr("おしまい!!");
    const int halfWidth = GetDrawStringWidth(title, static_cast<int>(std::strlen(title))) / 2;
    const unsigned white = GetColor(255, 255, 255);

    while (ProcessMessage() == 0) {
        const OverlayChoice choice = overlay.Update(mouse);
        // The cursor stays visible for the title menu; a new game hides it.
        if (choice == OverlayChoice::kExit)
            return OverlayAnswer::kExit;
        if (choice == OverlayChoice::kGoOn)
            return OverlayAnswer::kPlayAgain;
        DrawString(w / 2 - halfWidth, third - 60, title, white, 0);
        DrawFormatString(w / 2 - 70, third - 40, white, Tr("score -> %d"), scoreBoard.Total());
        DrawFormatString(w / 2 - 70, third - 20, white, Tr("  num -> %d"), scoreBoard.Swallowed());
        if (key.IsPressed(KEY_INPUT_ESCAPE))
            break;
        ScreenFlip();
    }
    mouse.SetVisible(false);
    // Escape and a closing window both land here; PlayScene calls ProcessMessage once more before
    // starting another game, so a closing window still ends play.
    return OverlayAnswer::kPlayAgain;
}
