#include "settings/ConfigScene.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "app/Backdrop.h"
#include "app/ScreenConfig.h"
#include "audio/MasterVolume.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "core/FrameTimer.h"
#include "i18n/Catalogue.h"
#include "input/Key.h"
#include "input/Mouse.h"
#include "platform/Kit.h"
#include "settings/SaveData.h"
#include "ui/BlurredSnapshot.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace {

// A held minus or plus repeats: 10 a step for the first five steps, then 30.
constexpr int kFirstRepeatPeriod = 10;
constexpr int kRepeatPeriod = 30;
constexpr int kSmallSteps = 5;
constexpr int kSmallStep = 10;
constexpr int kBigStep = 30;
constexpr int kMinVolume = 0;
constexpr int kMaxVolume = 255;

// The held-button repeat, shared by the four minus and plus buttons: sliding
// from one onto another with the button held carries the rhythm along.
struct Repeat {
    FrameTimer timer{kFirstRepeatPeriod};
    int count = 0;
};

// One minus (direction -1) or plus (+1) button of a volume row. The value
// shows only while the pointer is over the button; a value out of range from
// the settings file stays as it is until this button moves it.
void StepVolumeButton(Button& button, int direction, int& volume, int textX, int textY,
                      unsigned white, Repeat& repeat, Mouse& mouse) {
    if (!button.Update(mouse))
        return;
    DrawFormatString(textX, textY, white, "%d", volume);
    // A volume from a hand-edited file may lie at the edge of the int range:
    // the step is taken in 64 bits, and the bound it runs into brings it
    // back, so it never wraps round to the other end.
    auto step = [direction](int value, int amount) {
        const int64_t moved = int64_t{value} + int64_t{direction} * amount;
        if (direction < 0)
            return static_cast<int>(std::max<int64_t>(moved, kMinVolume));
        return static_cast<int>(std::min<int64_t>(moved, kMaxVolume));
    };
    if (button.IsClicked(mouse)) {
        volume = step(volume, 1);
        repeat.timer = FrameTimer(kRepeatPeriod);
    }
    if (button.IsHeld(mouse)) {
        if (repeat.timer.IsDue()) {
            volume = step(volume, repeat.count < kSmallSteps ? kSmallStep : kBigStep);
            ++repeat.count;
        }
        volume = step(volume, 0);
    } else {
        repeat.count = 0;
    }
}

}  // namespace

int ConfigScene(bool fromGame, Backdrop& backdrop) {
    Mouse& mouse = Mouse::Instance();
    Key& key = Key::Instance();
    SaveData& store = SaveData::Instance();
    mouse.SetVisible(true);

    // From play, the frame the screen was opened in (not flipped yet) is the
    // background; from the menu, the backdrop goes on turning.
    std::optional<BlurredSnapshot> background;
    if (fromGame)
        background.emplace(true);

    const int w = ScreenConfig::Instance().Width();
    const int h = ScreenConfig::Instance().Height();
    const int x0 = w / 2 - 25;
    const int y0 = h / 5;
    const int textX = x0 + 20;
    const int musicY = y0;
    const int effectY = y0 + 120;
    const int tipsY = y0 + 240;

    Button exitButton(LabelPicture("data\\exit0.png").c_str(),
                      LabelPicture("data\\exit1.png").c_str(), w / 20, h / 3 + 240);

    Button musicMinus("data\\small0.png", "data\\small1.png", x0 - 61, musicY);
    Button musicLabel(LabelPicture("data\\bgm0.png").c_str(),
                      LabelPicture("data\\bgm1.png").c_str(), x0, musicY);
    Button musicPlus("data\\big0.png", "data\\big1.png", x0 + 61, musicY);
    Music musicSample("data\\hoshi01.wav");
    int bgmVolume = GetMusicVolume();

    Button effectMinus("data\\small0.png", "data\\small1.png", x0 - 61, effectY);
    Button effectLabel(LabelPicture("data\\se0.png").c_str(), LabelPicture("data\\se1.png").c_str(),
                       x0, effectY);
    Button effectPlus("data\\big0.png", "data\\big1.png", x0 + 61, effectY);
    Sound effectSample("data\\無題.wav");
    int seVolume = GetEffectVolume();

    Button tipsBox(LabelPicture("data\\check0.png").c_str(),
                   LabelPicture("data\\check1.png").c_str(), x0, tipsY);
    Image tick("data\\check4.png", x0, tipsY);
    bool tipsOn = store.GetString("tips") == "on";

    Repeat repeat;
    const unsigned white = GetColor(255, 255, 255);

    for (;;) {
        // A closing window stores nothing; the volumes already applied stay
        // in force for the rest of the run.
        if (const int closing = ProcessMessage(); closing != 0)
            return closing;

        ClearDrawScreen();
        if (background) {
            background->Draw();
        } else {
            backdrop.Update();
        }

        StepVolumeButton(musicMinus, -1, bgmVolume, textX, musicY - 20, white, repeat, mouse);
        StepVolumeButton(musicPlus, +1, bgmVolume, textX, musicY - 20, white, repeat, mouse);
        if (musicLabel.Update(mouse) && musicLabel.IsClicked(mouse)) {
            // Looped: it plays on until clicked again or the screen is left.
            musicSample.Stop();
            musicSample.Play();
        }

        StepVolumeButton(effectMinus, -1, seVolume, textX, effectY - 20, white, repeat, mouse);
        StepVolumeButton(effectPlus, +1, seVolume, textX, effectY - 20, white, repeat, mouse);
        if (effectLabel.Update(mouse) && effectLabel.IsClicked(mouse)) {
            effectSample.Stop();
            effectSample.Play();
        }

        repeat.timer.Tick();
        // Applied every frame, so each change is heard at once, the title
        // music and the samples included.
        SetMusicVolume(bgmVolume);
        SetEffectVolume(seVolume);

        if (tipsBox.Update(mouse)) {
            DrawFormatString(textX, tipsY - 20, white, Tr("Tips：%s"),
                             tipsOn ? Tr("on") : Tr("off"));
            if (tipsBox.IsClicked(mouse))
                tipsOn = !tipsOn;
        }
        if (tipsOn)
            tick.Draw();

        if (key.IsPressed(KEY_INPUT_ESCAPE))
            break;
        if (exitButton.Update(mouse) && exitButton.IsClicked(mouse))
            break;

        ScreenFlip();
    }

    store.SetVolumes(bgmVolume, seVolume);
    store.SetTips(tipsOn);
    musicSample.Stop();
    effectSample.Stop();
    return 0;
}
