#include "play/Countdown.h"

#include "app/ScreenConfig.h"
#include "core/FrameTimer.h"
#include "platform/Kit.h"
#include "ui/BlurredSnapshot.h"

namespace {

constexpr int kStageFrames = 75;
constexpr int kStages = 5;

}  // namespace

void CountdownTones::Play(int index) {
    Sound* tones[] = {&c4, &e4, &g4, &c5};
    if (index >= 0 && index < 4)
        tones[index]->Play();
}

bool Countdown(CountdownTones& tones) {
    // The frame is not flipped yet, so the snapshot holds the game's first
    // frame as the timed scene drew it.
    const BlurredSnapshot background;
    FrameTimer stageTimer(kStageFrames);
    int stage = 0;
    const char* const texts[kStages] = {"じゅんび??", "3", "2", "1", "はじめ!!"};
    int widths[kStages];
    for (int i = 0; i < kStages; ++i)
        widths[i] = GetDrawFormatStringWidth("%s", texts[i]);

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
            tones.Play(stage - 1);
        }
        stageTimer.Tick();
        ScreenFlip();
    }
    return false;
}

bool Countdown() {
    CountdownTones tones;
    return Countdown(tones);
}
