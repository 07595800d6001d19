// CPU time of a heavy frame of play and of the frame that opens an overlay,
// headless, with medians and 99th percentiles over many frames.
//
// The play frame: 100 stars spread evenly over depths 1 to 99, bound to five
// armed holes that pull them in (every star, or one in five, the others
// standing free), and a hundred sparks flying; and the same frame without a
// star, for the share of the stars.
// The overlay: the pause menu's first frame, which captures and blurs the
// frame drawn so far. Beside them, the fixed work of every frame: clearing
// the back buffer and flipping it.
//
// Run from anywhere: play_bench [frames]
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "input/Key.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "play/PauseMenu.h"
#include "play/PlayScene.h"
#include "settings/SaveData.h"

namespace {

double CpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

struct Figures {
    double median = 0;
    double p99 = 0;
};

Figures Summarise(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    Figures f;
    f.median = samples[samples.size() / 2];
    f.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    return f;
}

// The heavy moment of play, set up anew every 25 frames (the life of a
// spark), before the pull has swallowed many stars. Every `boundEvery`-th
// star is bound and pulled, and so drawn turned; the others are drawn
// scaled only.
void Arrange(PlayField& field, int boundEvery, int starCount = 100) {
    BlackHoleSet& set = field.blackHoles;
    set.capacity = 5;
    set.placed = 5;
    set.cursor = 0;
    set.stockState = 2;
    for (int i = 0; i < 5; ++i) {
        BlackHole& hole = set.slots[i];
        const double a = i * 2 * M_PI / 5;
        hole.x = 319 + static_cast<int>(std::cos(a) * 120);
        hole.y = 239 + static_cast<int>(std::sin(a) * 120);
        hole.depth = 10 + 20 * i;
        hole.active = hole.armed = hole.pulling = true;
        hole.swallowed = 0;
    }
    field.stars.clear();
    for (int i = 0; i < starCount; ++i) {
        Star& star =
            field.stars.emplace_back(&field.starPicture.handle, &field.swallowSound.handle);
        star.depth = 1 + 98 * i / 99;
        star.bound = i % boundEvery == 0;
        star.holeIndex = i % 5;
        star.boundDepth = star.depth;
        star.boundSpeed = star.speed;
    }
    field.burst.sparks.clear();
    for (int i = 0; i < 5; ++i) {
        for (int n = 0; n < 20; ++n) {
            field.burst.sparks.emplace_back(set.slots[i].x, set.slots[i].y, n * 0.314);
        }
    }
    field.burst.running = true;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 2000;
    if (chdir(NIGHTGLAZE_GAME_DIR) != 0)
        std::fprintf(stderr, "no game folder; data missing\n");
    SaveData::Instance().SetTips(true);
    kit::UseHeadless(true);
    kit::SetRandomSeed(1);
    DxLib_Init();
    SetDrawScreen(DX_SCREEN_BACK);
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    AddFontResourceExA("data\\cinecaption227.ttf", FR_PRIVATE, nullptr);
    ChangeFont("しねきゃぷしょん", 0);
    kit::SetMouse(300, 200);

    std::vector<double> clear, play, playFewPulled, playNoStars, flip, overlay;
    {
        PlayField field(PlayMode::kEndless);
        for (int i = 0; i < frames; ++i) {
            if (i % 25 == 0)
                Arrange(field, 1, 0);
            ProcessMessage();
            ClearDrawScreen();
            const double t = CpuMicroseconds();
            field.Frame();
            playNoStars.push_back(CpuMicroseconds() - t);
            ScreenFlip();
        }
        for (int i = 0; i < frames; ++i) {
            if (i % 25 == 0)
                Arrange(field, 5);
            ProcessMessage();
            ClearDrawScreen();
            const double t = CpuMicroseconds();
            field.Frame();
            playFewPulled.push_back(CpuMicroseconds() - t);
            ScreenFlip();
        }
        for (int i = 0; i < frames; ++i) {
            if (i % 25 == 0)
                Arrange(field, 1);
            ProcessMessage();
            double t = CpuMicroseconds();
            ClearDrawScreen();
            clear.push_back(CpuMicroseconds() - t);
            t = CpuMicroseconds();
            field.Frame();
            play.push_back(CpuMicroseconds() - t);
            t = CpuMicroseconds();
            ScreenFlip();
            flip.push_back(CpuMicroseconds() - t);
        }

        // The pause menu opened over that frame and closed by a fresh Escape
        // in its first frame, so only that frame runs, every button included.
        Key& key = Key::Instance();
        const int overlays = std::max(50, frames / 10);
        for (int i = 0; i < overlays; ++i) {
            ProcessMessage();
            ClearDrawScreen();
            field.Frame();
            kit::SetKey(KEY_INPUT_ESCAPE, true);
            key.pressLatch[KEY_INPUT_ESCAPE] = false;
            const double t = CpuMicroseconds();
            PauseMenu();
            overlay.push_back(CpuMicroseconds() - t);
            kit::SetKey(KEY_INPUT_ESCAPE, false);
            ScreenFlip();
        }
        std::printf("stars left at the end: %zu\n", field.stars.size());
    }
    DxLib_End();

    const auto print = [](const char* name, const std::vector<double>& samples) {
        const Figures f = Summarise(samples);
        std::printf("%-34s median %8.1f us   p99 %8.1f us   (%zu samples)\n", name, f.median, f.p99,
                    samples.size());
    };
    print("play frame, every star pulled", play);
    print("play frame, one star in five pulled", playFewPulled);
    print("play frame, no star (holes, sparks)", playNoStars);
    print("overlay first frame (pause menu)", overlay);
    print("fixed work: ClearDrawScreen", clear);
    print("fixed work: ScreenFlip", flip);
    return 0;
}
