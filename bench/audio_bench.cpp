// What one audio buffer costs the mixer with play's load: the four music
// layers looping, and swallow sounds piling up on top. The audio thread has
// about 11.6 ms for each 512-sample buffer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/Headless.h"
#include "platform/Kit.h"

namespace {

namespace fs = std::filesystem;

void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A stereo 16-bit tone of `seconds` at 44100 Hz.
std::string WriteTone(const fs::path& path, double seconds, double hertz) {
    const int frames = static_cast<int>(seconds * 44100);
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * 4;
    std::string out = "RIFF";
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, 2, 2);
    PutLe(out, 44100, 4);
    PutLe(out, 44100 * 4, 4);
    PutLe(out, 4, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, dataBytes, 4);
    for (int i = 0; i < frames; ++i) {
        const auto s = static_cast<int16_t>(6000 * std::sin(2 * M_PI * hertz * i / 44100));
        PutLe(out, static_cast<uint16_t>(s), 2);
        PutLe(out, static_cast<uint16_t>(s), 2);
    }
    std::ofstream(path, std::ios::binary) << out;
    return path.string();
}

void MixOneBuffer(benchmark::State& state) {
    const int effects = static_cast<int>(state.range(0));
    const fs::path dir =
        fs::temp_directory_path() / ("nightglaze_audio_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    kit::audio::Init(true);
    for (int i = 0; i < 4; ++i) {
        const int layer = LoadSoundMem(
            WriteTone(dir / ("layer" + std::to_string(i) + ".wav"), 8.0, 220.0 * (i + 1)).c_str());
        ChangeVolumeSoundMem(i == 0 ? 128 : 40, layer);
        PlaySoundMem(layer, DX_PLAYTYPE_LOOP);
    }
    // Effects of three buffers each; looped so that the load stays the same
    // however many buffers the benchmark renders.
    std::vector<int> swallow;
    for (int i = 0; i < (effects + 2) / 3; ++i) {
        swallow.push_back(LoadSoundMem(
            WriteTone(dir / ("fx" + std::to_string(i) + ".wav"), 2.0, 880.0).c_str(), 3, -1));
        ChangeVolumeSoundMem(64, swallow.back());
    }
    for (int i = 0; i < effects; ++i)
        PlaySoundMem(swallow[i / 3], DX_PLAYTYPE_LOOP);
    fs::remove_all(dir);

    std::vector<int16_t> out;
    for (auto _ : state) {
        kit::RenderAudio(kit::audio::kMaxBlockFrames, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kit::audio::kMaxBlockFrames);
    kit::audio::Shutdown();
}
BENCHMARK(MixOneBuffer)->Arg(0)->Arg(12)->Arg(48);

}  // namespace

BENCHMARK_MAIN();
