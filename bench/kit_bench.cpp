// Costs of the kit's frame work: the overlay blur, turned stars, a whole
// frame of stars, and the flip. Headless, on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/Blur.h"
#include "platform/Headless.h"
#include "platform/Kit.h"

namespace {

// A soft round star of the size the game's star picture has.
int MakeStar(int size) {
    std::vector<uint32_t> pixels(size_t(size) * size);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            const double glow = d < 1.0 ? (1.0 - d) * (1.0 - d) : 0.0;
            const uint32_t a = uint32_t(std::lround(glow * 255));
            pixels[size_t(y) * size + x] = (a << 24) | 0xFFF0C0u;
        }
    }
    return kit::MakeImageFromPixels(pixels, size, size);
}

class Session {
public:
    Session() {
        kit::ResetForTests();
        kit::UseHeadless(true);
        DxLib_Init();
        SetDrawScreen(DX_SCREEN_BACK);
        SetDrawMode(DX_DRAWMODE_BILINEAR);
    }
    ~Session() { kit::ResetForTests(); }
};

// The argument: 0 the widest lanes, 1 sixteen bytes (the browser's), 2 one.
void BM_BlurFrame(benchmark::State& state) {
    const auto lanes = static_cast<kit::BlurLanes>(state.range(0));
    std::vector<uint32_t> frame(640 * 480);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = 0xFF000000u | uint32_t(i * 2654435761u);
    for (auto _ : state) {
        kit::GaussianBlur(frame.data(), 640, 480, lanes);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_BlurFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_GraphFilterOverlay(benchmark::State& state) {
    Session session;
    const int screen = MakeScreen(640, 480, FALSE);
    for (auto _ : state) {
        GetDrawScreenGraph(0, 0, 640, 480, screen, TRUE);
        GraphFilter(screen, DX_GRAPH_FILTER_GAUSS, 8, 50);
    }
}
BENCHMARK(BM_GraphFilterOverlay)->Unit(benchmark::kMicrosecond);

// The game's star picture when the data has been made, else a stand-in of
// the same size.
int Star() {
    const int loaded = LoadGraph(NIGHTGLAZE_GAME_DIR "/data/star.png");
    return loaded >= 0 ? loaded : MakeStar(64);
}

// One star at the scale given in hundredths: turning (a star being pulled)
// or not (every other star).
void RotaStar(benchmark::State& state, bool turning) {
    Session session;
    const int star = Star();
    const double scale = state.range(0) / 100.0;
    double angle = turning ? 0.5 : 0.0;
    for (auto _ : state) {
        DrawRotaGraph(320, 240, scale, angle, star, TRUE, FALSE);
        if (turning)
            angle += 0.01;
    }
}
void BM_RotaStarStill(benchmark::State& state) {
    RotaStar(state, false);
}
void BM_RotaStarTurning(benchmark::State& state) {
    RotaStar(state, true);
}
BENCHMARK(BM_RotaStarStill)->Arg(8)->Arg(100)->Arg(340)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RotaStarTurning)->Arg(8)->Arg(100)->Arg(340)->Unit(benchmark::kMicrosecond);

// A play frame's stars: a hundred, spread over the sky at every depth from
// far to near alike (a harder frame than play gives: stars start far and
// the game ends when one arrives). range(0) of them in a hundred turn.
void BM_HundredStars(benchmark::State& state) {
    Session session;
    const int star = Star();
    struct Placed {
        int x, y;
        double scale, angle;
        bool turning;
    };
    std::vector<Placed> stars;
    for (int i = 0; i < 100; ++i) {
        const double depth = GetRand(100);
        const double turn = GetRand(6283184) * 0.000001;
        const double radius = GetRand(240);
        stars.push_back({int(320 + radius * std::cos(turn)), int(240 + radius * std::sin(turn)),
                         (100.0 - depth) / 30 + 0.05, 0.0, i < state.range(0)});
    }
    for (auto _ : state) {
        ClearDrawScreen();
        for (Placed& s : stars) {
            DrawRotaGraph(s.x, s.y, s.scale, s.angle, star, TRUE, FALSE);
            if (s.turning)
                s.angle += 0.05;
        }
    }
}
BENCHMARK(BM_HundredStars)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_ClearAndFlip(benchmark::State& state) {
    Session session;
    for (auto _ : state) {
        ClearDrawScreen();
        ScreenFlip();
    }
}
BENCHMARK(BM_ClearAndFlip)->Unit(benchmark::kMicrosecond);

// The texts of a play frame come from the cache after their first drawing.
void BM_CachedText(benchmark::State& state) {
    Session session;
    ChangeFont("しねきゃぷしょん", 0);
    for (auto _ : state) {
        DrawFormatString(10, 10, GetColor(255, 255, 255), "score");
        DrawFormatString(10, 30, GetColor(255, 255, 255), "%10d", 123456);
    }
}
BENCHMARK(BM_CachedText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
