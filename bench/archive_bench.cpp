// The data archive against the usual yardsticks, on the game's own data:
// unpacking beside zlib's inflate, LZ4 and a plain memcpy of the same files,
// the unscrambling pass, and the whole read path of a load from data.dat.
// The sizes the three compressors make are printed before the runs.
//
//   build/bench/archive_bench               (data from build/game)
//   NIGHTGLAZE_BENCH_GAME=DIR archive_bench (DIR/data and DIR/data.dat)
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/ArchiveKey.h"
#include "archive/ArchiveLayer.h"
#include "archive/Compression.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// One file of the data folder with its three compressed forms, all made before any timing starts.
// The size of raw doubles as the expected unpacked size, which the zlib and LZ4 streams don't
// record themselves.
struct Sample {
    std::string name;
    Bytes raw;
    Bytes ours;  // a whole block, head included
    Bytes zlib;
    Bytes lz4;
};

// The environment variable wins over the folder fixed at build time. It may be a relative path,
// which then holds only while the working directory stays the same.
fs::path GameDir() {
    const char* dir = std::getenv("NIGHTGLAZE_BENCH_GAME");
    return dir != nullptr ? fs::path(dir) : fs::path(NIGHTGLAZE_GAME_DIR);
}

// The comparison is case-sensitive, so a file ending in ".PNG" is left out.
bool IsPacked(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".png" || ext == ".bmp" || ext == ".wav";
}

// The images and sounds of the data folder, each compressed three ways.
const std::vector<Sample>& Samples() {
    // Built once, on the first call, which main makes before any benchmark runs. Later calls
    // return the same list, so no reading or compressing falls inside a timed loop.
    static const std::vector<Sample> samples = [] {
        std::vector<Sample> out;
        std::error_code error;
        // With the error code passed in, a missing folder gives an empty range instead of an
        // exception; main then finds no samples and stops.
        for (const auto& entry : fs::directory_iterator(GameDir() / "data", error)) {
            if (!entry.is_regular_file() || !IsPacked(entry.path()))
                continue;
            Sample s;
            s.name = entry.path().filename().string();
            std::ifstream in(entry.path(), std::ios::binary);
            s.raw.assign(std::istreambuf_iterator<char>(in), {});
            s.ours = archive::Compress(s.raw.data(), s.raw.size());
            // zlibSize goes into compress2 as the room available, here the worst case, and comes
            // out as the bytes written. The second resize cuts the buffer to that, so that size()
            // is the true compressed size.
            uLongf zlibSize = compressBound(uLong(s.raw.size()));
            s.zlib.resize(zlibSize);
            compress2(s.zlib.data(), &zlibSize, s.raw.data(), uLong(s.raw.size()), 9);
            s.zlib.resize(zlibSize);
            // LZ4 returns the compressed size instead of writing it back, and takes its lengths as
            // int.
            s.lz4.resize(size_t(LZ4_compressBound(int(s.raw.size()))));
            const int lz4Size = LZ4_compress_HC(reinterpret_cast<const char*>(s.raw.data()),
                                                reinterpret_cast<char*>(s.lz4.data()),
                                                int(s.raw.size()), int(s.lz4.size()), 9);
            s.lz4.resize(size_t(lz4Size));
            out.push_back(std::move(s));
        }
        return out;
    }();
    return samples;
}

// Unpacked bytes of one pass over the samples. The benchmarks all count these, not the compressed
// bytes, so their rates compare directly.
size_t TotalRaw() {
    size_t total = 0;
    for (const Sample& s : Samples())
        total += s.raw.size();
    return total;
}

void PrintSizes() {
    size_t raw = 0, ours = 0, oursOrRaw = 0, zlib = 0, lz4 = 0, lz4OrRaw = 0;
    for (const Sample& s : Samples()) {
        raw += s.raw.size();
        ours += s.ours.size();
        // The choice is made file by file, not on the totals: a block of 1200 bytes for a file of
        // 1000 adds 1200 to ours but 1000 here.
        oursOrRaw += std::min(s.ours.size(), s.raw.size());
        zlib += s.zlib.size();
        lz4 += s.lz4.size();
        lz4OrRaw += std::min(s.lz4.size(), s.raw.size());
    }
    std::error_code error;
    // A missing data.dat sets the error and is printed as size 0; the other figures don't need it.
    const uintmax_t archive = fs::file_size(GameDir() / "data.dat", error);
    std::printf("%zu files, %zu bytes\n", Samples().size(), raw);
    std::printf("  data.dat             %10ju\n", error ? 0 : archive);
    std::printf("  ours, stored if not smaller %10zu  (%.4f of raw)\n", oursOrRaw,
                double(oursOrRaw) / double(raw));
    std::printf("  ours, every file     %10zu\n", ours);
    // The ratio sets our stored-if-not-smaller total against the plain LZ4 total, so 900 against
    // 1000 prints 0.9000, and below 1 means ours is smaller.
    std::printf("  LZ4 HC 9, file by file %8zu  (ours / LZ4 HC %.4f; stored if not smaller: %zu)\n",
                lz4, double(oursOrRaw) / double(lz4), lz4OrRaw);
    std::printf("  zlib 9, file by file %10zu  (ours / zlib %.4f)\n\n", zlib,
                double(oursOrRaw) / double(zlib));
}

void BM_Unpack(benchmark::State& state) {
    // Kept across files and iterations so that its memory is reused. Growing still zero-fills the
    // added bytes (from 100 to 300 writes 200 zeros), a cost the zlib, LZ4 and memcpy loops carry
    // alike.
    Bytes out;
    for (auto _ : state) {
        for (const Sample& s : Samples()) {
            out.resize(s.raw.size());
            if (!archive::Decompress(s.ours.data(), s.ours.size(), out.data(), out.size())) {
                state.SkipWithError("broken block");
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    // Ten iterations over 3000 bytes of samples count as 30000 bytes; the library divides by the
    // time to give a rate.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalRaw()));
}
BENCHMARK(BM_Unpack);

void BM_ZlibInflate(benchmark::State& state) {
    Bytes out;
    for (auto _ : state) {
        for (const Sample& s : Samples()) {
            out.resize(s.raw.size());
            // uncompress overwrites this with the bytes it produced, so it has to be set to the
            // full room again for each file.
            uLongf size = uLongf(out.size());
            if (uncompress(out.data(), &size, s.zlib.data(), uLong(s.zlib.size())) != Z_OK) {
                state.SkipWithError("inflate failed");
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalRaw()));
}
BENCHMARK(BM_ZlibInflate);

void BM_Lz4Decompress(benchmark::State& state) {
    Bytes out;
    for (auto _ : state) {
        for (const Sample& s : Samples()) {
            out.resize(s.raw.size());
            // The result is the number of bytes decoded, or negative for a broken block, so this
            // one comparison catches both a failure and a short output.
            if (LZ4_decompress_safe(reinterpret_cast<const char*>(s.lz4.data()),
                                    reinterpret_cast<char*>(out.data()), int(s.lz4.size()),
                                    int(out.size())) != int(s.raw.size())) {
                state.SkipWithError("LZ4 failed");
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalRaw()));
}
BENCHMARK(BM_Lz4Decompress);

void BM_Memcpy(benchmark::State& state) {
    Bytes out;
    for (auto _ : state) {
        for (const Sample& s : Samples()) {
            out.resize(s.raw.size());
            std::memcpy(out.data(), s.raw.data(), s.raw.size());
            // Nothing else reads the copy, so without this the compiler would be free to drop it.
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalRaw()));
}
BENCHMARK(BM_Memcpy);

// The pass every read makes over the bytes it takes from data.dat.
void BM_Unscramble(benchmark::State& state) {
    // The key is parsed outside the loop, so only the pass over the bytes is timed.
    const archive::ArchiveKey key = archive::ArchiveKey::FromString(NIGHTGLAZE_ARCHIVE_KEY);
    for (auto _ : state) {
        for (const Sample& s : Samples()) {
            Bytes& raw = const_cast<Bytes&>(s.raw);
            archive::Unscramble(raw.data(), raw.size(), 7, key);
            benchmark::DoNotOptimize(raw.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalRaw()));
}
BENCHMARK(BM_Unscramble);

// The same pass byte by byte with a modulo: what the wide pass replaces.
void BM_UnscrambleBytewise(benchmark::State& state) {
    const archive::ArchiveKey key = archive::ArchiveKey::FromString(NIGHTGLAZE_ARCHIVE_KEY);
    for (auto _ : state) {
        for (const Sample& s : Samples()) {
            Bytes& raw = const_cast<Bytes&>(s.raw);
            // The key repeats every 12 bytes, starting at position 7: byte 0 takes key byte 7,
            // byte 4 takes key byte 11, and byte 5 wraps round to key byte 0.
            for (size_t i = 0; i < raw.size(); ++i)
                raw[i] ^= key.bytes[(7 + i) % 12];
            benchmark::DoNotOptimize(raw.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalRaw()));
}
BENCHMARK(BM_UnscrambleBytewise);

// A load as the kit makes it: resolve "data\name", find it in data.dat,
// read, unscramble and unpack. With the archive kept open (as in play) and
// with it opened anew for every file.
void ReadPath(benchmark::State& state, bool reopen) {
    const fs::path previous = fs::current_path();
    std::error_code error;
    // Checked before the working directory or the layer is touched, so this early return has
    // nothing to restore.
    if (!fs::exists(GameDir() / "data.dat", error)) {
        state.SkipWithError("no data.dat: build the game first");
        return;
    }
    // The paths below are relative to the game folder. If GameDir() is itself relative it no
    // longer resolves after this line, so the samples must already be loaded, as main sees to.
    fs::current_path(GameDir());
    archive::ArchiveLayer& layer = archive::ArchiveLayer::Instance();
    layer.SetExtension("dat");
    layer.SetKeyString(NIGHTGLAZE_ARCHIVE_KEY);
    std::vector<std::string> paths;
    for (const Sample& s : Samples())
        paths.push_back("data\\" + s.name);
    Bytes out;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            // Inside the timed loop on purpose: the cost of opening the archive again is what this
            // variant adds.
            if (reopen)
                layer.Forget();
            if (!layer.ReadFile(path.c_str(), out))
                state.SkipWithError(path.c_str());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalRaw()));
    // The layer is a single shared instance and the library may call this function several times
    // while it settles on an iteration count, so each call sets up and clears its own state.
    layer.SetExtension(nullptr);
    layer.SetKeyString(nullptr);
    fs::current_path(previous);
}
void BM_ReadPath(benchmark::State& state) {
    ReadPath(state, false);
}
void BM_ReadPathReopening(benchmark::State& state) {
    ReadPath(state, true);
}
BENCHMARK(BM_ReadPath);
BENCHMARK(BM_ReadPathReopening);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // This first call also loads and compresses the samples, ahead of the size table and the timed
    // runs.
    if (Samples().empty()) {
        std::fprintf(stderr, "no images or sounds in %s\n", (GameDir() / "data").c_str());
        return 1;
    }
    PrintSizes();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
