#include "play/PlayScene.h"

#include "app/ScreenConfig.h"
#include "input/Key.h"
#include "input/Mouse.h"
#include "platform/Kit.h"
#include "play/Countdown.h"
#include "play/GameOverScreen.h"
#include "play/PauseMenu.h"

namespace {

constexpr const char* kMusicFiles[4] = {"data\\hoshi01.wav", "data\\hoshi02.wav",
                                        "data\\hoshi03.wav", "data\\hoshi04.wav"};

int Width() {
    return ScreenConfig::Instance().Width();
}
int Height() {
    return ScreenConfig::Instance().Height();
}

}  // namespace

GraphList::GraphList(std::initializer_list<const char*> files) {
    for (const char* file : files)
        handles.push_back(LoadGraph(file, FALSE));
}

GraphList::~GraphList() {
    for (int handle : handles) {
        if (handle >= 0)
            DeleteGraph(handle);
    }
}

PlayField::PlayField(PlayMode playMode)
    : mode(playMode),
      background("data\\u2.png", 0, 0),
      sight(blackHoles),
      starPicture("data\\star.png", 0, 0),
      swallowSound("data\\無題.wav"),
      shootingStar(&starPicture.handle, &swallowSound.handle),
      // The loop runs up the wings and back down: 1 to 7, then 6 to 2. Each
      // repeated picture is loaded again.
      chickFrames({"data\\ひよこ1.png", "data\\ひよこ2.png", "data\\ひよこ3.png",
                   "data\\ひよこ4.png", "data\\ひよこ5.png", "data\\ひよこ6.png",
                   "data\\ひよこ7.png", "data\\ひよこ6.png", "data\\ひよこ5.png",
                   "data\\ひよこ4.png", "data\\ひよこ3.png", "data\\ひよこ2.png"}),
      chick(chickFrames.handles.data(), static_cast<int>(chickFrames.handles.size()), 10, 0, 0) {
    scoreBoard.Reset();
    Mouse::Instance().SetVisible(false);
    // The timed game opens with its countdown over a silent first frame.
    StartMusic(mode == PlayMode::kEndless);
    AddStars(kStartStars);
    chick.SetPosition(Width() - 80, Height() - 100);
    if (mode == PlayMode::kTimed)
        clock.emplace(kTimeLimitSeconds);
}

void PlayField::StartMusic(bool playing) {
    for (int i = 0; i < 4; ++i)
        musicLayers[i] = std::make_unique<Music>(kMusicFiles[i]);
    if (playing) {
        for (auto& layer : musicLayers)
            layer->Play();
        // Only layer 1 is heard at first; the others swell with the danger.
        for (int i = 3; i >= 1; --i)
            musicLayers[i]->Mute();
    } else {
        for (auto& layer : musicLayers)
            layer->Mute();
    }
}

void PlayField::StopMusic() {
    for (auto& layer : musicLayers)
        layer->Stop();
}

int PlayField::NewStarCount(int score) {
    if (score >= 1000000)
        return 12;
    if (score >= 500000)
        return 10;
    if (score >= 100000)
        return 8;
    if (score >= 3000)
        return 6;
    if (score >= 1)
        return 4;
    return 0;
}

void PlayField::AddStars(int count) {
    for (int i = 0; i < count; ++i)
        stars.emplace_back(&starPicture.handle, &swallowSound.handle);
}

FrameOutcome PlayField::Frame() {
    Mouse& mouse = Mouse::Instance();
    Key& key = Key::Instance();
    ++frames;

    background.Draw();
    edgeTwinkles.Update();
    skyTwinkles.Update();

    // The set is spent for exactly one frame after the last hole closed.
    if (blackHoles.IsSpent()) {
        AddStars(NewStarCount(scoreBoard.Total()));
        scoreBoard.AddWave(blackHoles.SwallowCounts());
    }

    nearest = 100;
    reached = false;
    for (auto it = stars.begin(); it != stars.end();) {
        it->Update(approachTimer, sight);
        // A star swallowed in this frame still counts towards the nearest.
        const int depth = it->Depth();
        if (depth < nearest) {
            nearest = depth;
            if (nearest <= 0)
                reached = true;
        }
        if (it->IsAlive()) {
            ++it;
        } else {
            scoreBoard.AddStar(it->ScoreFactors());
            it = stars.erase(it);
        }
    }

    burst.Update(sight);
    chick.SetInterval(nearest / 10);
    musicLayers[1]->SetVolumePercent(static_cast<int>((100 - nearest) * 0.75));
    musicLayers[2]->SetVolumePercent(static_cast<int>((75 - nearest) * 0.75));
    musicLayers[3]->SetVolumePercent(static_cast<int>((50 - nearest) * 0.75));
    shootingStar.Update(sight);
    // After the stars: they bind to the click the sight stored a frame ago.
    sight.Update(mouse);
    chick.Update();
    // The ticker refreshes its setting only below, so the chick and the stock
    // follow the previous frame's value.
    chick.SetPosition(Width() - 80, tips.IsEnabled() ? Height() - 140 : Height() - 100);
    blackHoles.DrawStock(tips.IsEnabled());
    scoreBoard.Draw();
    records.Update(sight);
    approachTimer.Tick();
    tips.Update();

    if (clock) {
        clock->Draw();
        if (clock->IsOver())
            return FrameOutcome::kGameOver;
        if (!started) {
            // The countdown freezes this first frame; the three minutes and
            // the music start when it is over.
            Countdown();
            started = true;
            clock.emplace(kTimeLimitSeconds);
            StartMusic(true);
        }
    }

    // Not flipped: the game-over screen captures this frame.
    if (reached)
        return FrameOutcome::kGameOver;
    if (key.IsPressed(KEY_INPUT_ESCAPE) && PauseMenu() == OverlayAnswer::kExit)
        return FrameOutcome::kLeave;
    return FrameOutcome::kGoOn;
}

void PlayScene(PlayMode mode, const PlayWatcher& watcher) {
    if (mode == PlayMode::kTimed)
        Mouse::Instance().SetPoint(Width() / 2, Height() / 2);
    for (;;) {
        bool gameOver = false;
        OverlayAnswer answer = OverlayAnswer::kGoOn;
        {
            PlayField field(mode);
            for (;;) {
                if (ProcessMessage() != 0)
                    break;
                ClearDrawScreen();
                const FrameOutcome outcome = field.Frame();
                if (watcher)
                    watcher(field, outcome);
                if (outcome == FrameOutcome::kGameOver) {
                    gameOver = true;
                    break;
                }
                if (outcome == FrameOutcome::kLeave) {
                    answer = OverlayAnswer::kExit;
                    break;
                }
                ScreenFlip();
            }
            field.StopMusic();
            if (gameOver)
                answer = GameOverScreen(field.scoreBoard);
        }
        // A closing window answers every overlay with kGoOn; it must not
        // start another game.
        if (answer != OverlayAnswer::kPlayAgain || ProcessMessage() != 0)
            return;
    }
}
