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
// The title menu: its frames while the backdrop's trails are at their peak
// (about 7,700 dots, just before the backdrop fades).
// The star frame's cost per pixel it covers, beside the cost of only reading
// and writing the same pixels (the memory-bandwidth bound): once with the
// 640 x 480 frame in the cache, once streaming through a buffer far larger.
//
// Every figure is taken once on each core the process may run on, in one run.
// Run from anywhere: play_bench [frames]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <system_error>
#include <thread>
#include <vector>

#include "app/Backdrop.h"
#include "app/TitleMenu.h"
#include "bench/BenchSystem.h"
#include "bench/PlayArrangement.h"
#include "input/Key.h"
#include "platform/DecodedCache.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/Resample.h"
#include "play/PauseMenu.h"
#include "play/PlayScene.h"
#include "settings/ConfigScene.h"
#include "settings/SaveData.h"

namespace {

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

// Nanoseconds per pixel of reading and writing back `pixels` pixels, many
// times over: the least a drawing that touches them can cost.
double ReadWriteNsPerPixel(size_t pixels, int passes) {
    std::vector<uint32_t> buffer(pixels, 0x102030u);
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const double t = bench::FrameMicroseconds();
        for (int pass = 0; pass < passes; ++pass) {
            uint32_t* p = buffer.data();
            for (size_t i = 0; i < pixels; ++i)
                p[i] = (p[i] >> 1) + 0x010101u;
            asm volatile("" : : "r"(p) : "memory");
        }
        best =
            std::min(best, (bench::FrameMicroseconds() - t) * 1000.0 / (double(pixels) * passes));
    }
    return best;
}

void Print(int core, const char* key, const char* name, const std::vector<double>& samples) {
    const Figures f = Summarise(samples);
    std::printf("core %d  %-38s median %8.1f us   p99 %8.1f us   (%zu samples)\n", core, name,
                f.median, f.p99, samples.size());
    std::printf("RESULT %s_core%d %.1f %.1f\n", key, core, f.median, f.p99);
}

// Every frame of the play benchmark on the core the process is pinned to.
void PlayFrames(int core, int frames) {
    std::vector<double> clear, play, playEight, playNarrow, playFewPulled, playNoStars, flip,
        overlay, overlayDecoding;
    uint64_t noStarPixels = 0, starPixels = 0;
    {
        PlayField field(PlayMode::kEndless);
        // The play frame's own drawing, `frames` times, the stars arranged
        // anew every 25 frames: `starCount` of them, one in `pulledEvery`
        // pulled.
        auto timeFrames = [&field, frames](std::vector<double>& out, int pulledEvery,
                                           int starCount) {
            for (int i = 0; i < frames; ++i) {
                if (i % 25 == 0)
                    Arrange(field, pulledEvery, starCount);
                ProcessMessage();
                ClearDrawScreen();
                const double t = bench::FrameMicroseconds();
                field.Frame();
                out.push_back(bench::FrameMicroseconds() - t);
                ScreenFlip();
            }
        };
        uint64_t before = kit::MappedPixels();
        timeFrames(playNoStars, 1, 0);
        noStarPixels = kit::MappedPixels() - before;
        timeFrames(playFewPulled, 5, 100);
        before = kit::MappedPixels();
        for (int i = 0; i < frames; ++i) {
            if (i % 25 == 0)
                Arrange(field, 1);
            ProcessMessage();
            double t = bench::FrameMicroseconds();
            ClearDrawScreen();
            clear.push_back(bench::FrameMicroseconds() - t);
            t = bench::FrameMicroseconds();
            field.Frame();
            play.push_back(bench::FrameMicroseconds() - t);
            t = bench::FrameMicroseconds();
            ScreenFlip();
            flip.push_back(bench::FrameMicroseconds() - t);
        }
        starPixels = kit::MappedPixels() - before;
        // The same frame with the eight-pixel (AVX2) blend, as on processors
        // without AVX-512, and with the four-pixel (SSE2) one, for the gain of
        // the wider ones.
        kit::UseWidestBlend(false);
        timeFrames(playEight, 1, 100);
        kit::UseWidestBlend(true);
        kit::UseWideBlend(false);
        timeFrames(playNarrow, 1, 100);
        kit::UseWideBlend(true);

        // The pause menu opened over that frame and closed by a fresh Escape
        // in its first frame, so only that frame runs, every button included.
        // Once more with every picture decoded anew at each load, as before
        // loads shared their decoded files.
        Key& key = Key::Instance();
        const int overlays = std::max(50, frames / 10);
        for (std::vector<double>* samples : {&overlay, &overlayDecoding}) {
            kit::DecodedCache::Instance().enabled = samples == &overlay;
            for (int i = 0; i < overlays; ++i) {
                ProcessMessage();
                ClearDrawScreen();
                field.Frame();
                kit::SetKey(KEY_INPUT_ESCAPE, true);
                key.pressLatch[KEY_INPUT_ESCAPE] = false;
                const double t = bench::FrameMicroseconds();
                PauseMenu();
                samples->push_back(bench::FrameMicroseconds() - t);
                kit::SetKey(KEY_INPUT_ESCAPE, false);
                ScreenFlip();
            }
        }
        kit::DecodedCache::Instance().enabled = true;
    }
    Print(core, "play_all_pulled", "play frame, every star pulled", play);
    Print(core, "play_all_pulled_avx2", "play frame, every star pulled, AVX2", playEight);
    Print(core, "play_all_pulled_sse2", "play frame, every star pulled, SSE2", playNarrow);
    Print(core, "play_fifth_pulled", "play frame, one star in five pulled", playFewPulled);
    Print(core, "play_no_star", "play frame, no star (holes, sparks)", playNoStars);
    Print(core, "overlay_first", "overlay first frame (pause menu)", overlay);
    Print(core, "overlay_first_decoding", "the same, every load decoded anew", overlayDecoding);
    Print(core, "clear", "fixed work: ClearDrawScreen", clear);
    Print(core, "flip", "fixed work: ScreenFlip", flip);

    // The stars' share of the frame against the pixels they alone cover.
    const double pixels = double(starPixels - noStarPixels) / frames;
    const double starUs = Summarise(play).median - Summarise(playNoStars).median;
    const double nsPerPixel = starUs * 1000.0 / pixels;
    const double cached = ReadWriteNsPerPixel(640 * 480, 20);
    const double streamed = ReadWriteNsPerPixel(size_t(32) << 20, 2);
    std::printf(
        "core %d  stars cover %.0f pixels a frame: %.2f ns/pixel drawn; reading and "
        "writing them: %.3f ns/pixel in cache, %.3f ns/pixel from memory\n",
        core, pixels, nsPerPixel, cached, streamed);
    std::printf("RESULT star_ns_per_pixel_core%d %.2f %.0f\n", core, nsPerPixel, pixels);
    std::printf("RESULT bound_ns_per_pixel_core%d %.3f %.3f\n", core, cached, streamed);
}

// Title menu frames, each timed from one ProcessMessage to the next, with
// the number of trail dots the backdrop held.
void TitleFrames(int core) {
    Backdrop backdrop;
    std::vector<double> atPeak;
    size_t peak = 0;
    double last = -1;
    const int start = kit::FlipCount();
    kit::SetFrameHook([&](int frame) {
        const double now = bench::FrameMicroseconds();
        const size_t dots = backdrop.trails.size();
        peak = std::max(peak, dots);
        if (last >= 0 && dots >= 7000)
            atPeak.push_back(now - last);
        last = now;
        // Two rises of the backdrop, then Escape leaves the menu.
        kit::SetKey(KEY_INPUT_ESCAPE, frame - start >= 2100);
    });
    TitleMenu(backdrop);
    kit::SetFrameHook(nullptr);
    kit::SetKey(KEY_INPUT_ESCAPE, false);
    if (atPeak.empty())
        atPeak.push_back(0);
    Print(core, "title_peak", "title menu frame, 7,000+ trail dots", atPeak);
    std::printf("core %d  most trail dots %zu\n", core, peak);
}

// Visits of the configuration screen, from its loads to its last release,
// left by Escape in the second frame: what opening it costs, with the
// decoded files shared between loads and with every load decoded anew.
void ConfigVisits(int core) {
    Backdrop backdrop;
    int calls = 0;
    kit::SetFrameHook([&](int) { kit::SetKey(KEY_INPUT_ESCAPE, calls++ % 2 == 1); });
    ConfigScene(false, backdrop);  // what stays for the run is loaded once
    std::vector<double> shared, decoding;
    for (std::vector<double>* samples : {&shared, &decoding}) {
        kit::DecodedCache::Instance().enabled = samples == &shared;
        for (int i = 0; i < 30; ++i) {
            const double t = bench::FrameMicroseconds();
            ConfigScene(false, backdrop);
            samples->push_back(bench::FrameMicroseconds() - t);
        }
    }
    kit::DecodedCache::Instance().enabled = true;
    kit::SetFrameHook(nullptr);
    kit::SetKey(KEY_INPUT_ESCAPE, false);
    Print(core, "config_visit", "configuration screen, a two-frame visit", shared);
    Print(core, "config_visit_decoding", "the same, every load decoded anew", decoding);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 2000;
    std::error_code error;
    std::filesystem::current_path(NIGHTGLAZE_GAME_DIR, error);
    if (error)
        std::fprintf(stderr, "no game folder; data missing\n");
    const std::vector<int> cores = bench::AllowedCores();
    std::printf("cores %u online, %zu allowed; frames timed by the %s\n",
                std::thread::hardware_concurrency(), cores.size(), bench::FrameClockName());
    SaveData::Instance().SetTips(true);
    kit::UseHeadless(true);
    kit::SetRandomSeed(1);
    DxLib_Init();
    SetDrawScreen(DX_SCREEN_BACK);
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    AddFontResourceExA("data\\cinecaption227.ttf", FR_PRIVATE, nullptr);
    ChangeFont("しねきゃぷしょん", 0);
    kit::SetMouse(300, 200);

    for (const int core : cores) {
        bench::PinTo(core);
        PlayFrames(core, frames);
        TitleFrames(core);
        ConfigVisits(core);
    }
    DxLib_End();
    return 0;
}
