#include "play/Countdown.h"

#include "app/ScreenConfig.h"
#include "audio/Sound.h"
#include "core/FrameTimer.h"
#include "i18n/Catalogue.h"
#include "platform/Kit.h"
#include "ui/BlurredSnapshot.h"

namespace {

constexpr int kStageFrames = 75;
constexpr int kStages = 5;

}  // namespace

bool Countdown() {
    // The frame is not flipped yet, so the snapshot holds the game's first
    // frame as the timed scene drew it.
    const BlurredSnapshot background;
    FrameTimer stageTimer(kStageFrames);
    int stage = 0;
    const char* const texts[kStages] = {Tr("じゅんび??"), "3", "2", "1", Tr("はじめ!!")};
    int widths[kStages];
    for (int i = 0; i < kStages; ++i)
        widths[i] = GetDrawFormatStringWidth("%s", texts[i]);
    // The last tone starts as the last text comes up, long before the countdown
    // returns, so the tones can go with it.
    Sound tones[kStages - 1] = {Sound("data\\countDownC4.wav"), Sound("data\\countDownE4.wav"),
                                Sound("data\\countDownG4.wav"), Sound("data\\countDownC5.wav")};

    const ScreenConfig& screen = ScreenConfig::Instance();
    const unsigned white = GetColor(255, 255, 255);
    while (ProcessMessage() == 0) {
        ClearDrawScreen();
        background.Draw();
        // This last frame is left unflipped: the game's own frame follows.
        if (stage >= kStages)
            return true;
        DrawFormatString(screen.Width() / 2 - widths[stage] / 2, screen.Height() / 2, white, "%s",
                         texts[stage]);
        // Each tone starts in the last frame of the text before it.
        if (stageTimer.IsDue()) {
            ++stage;
            if (stage < kStages)
                tones[stage - 1].Play();
        }
        stageTimer.Tick();
        ScreenFlip();
    }
    return false;
}
