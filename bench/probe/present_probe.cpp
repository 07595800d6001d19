// A benchmark-only interposer, loaded into the real game with LD_PRELOAD by
// bench/run.sh. It writes one line per event to the file named by
// NIGHTGLAZE_PROBE_LOG, in milliseconds since NIGHTGLAZE_PROBE_T0 (the
// launcher's CLOCK_REALTIME in nanoseconds, taken just before the exec):
//   loaded <ms>                      the libraries are mapped, main is near
//   call <function> <start> <end>    a start-up call of SDL, its add-ons or
//                                    fontconfig, with its duration
//   worker <function> <start> <end>  the same call made on another thread
//                                    than the game's, off its path
//   present <ms> <black|picture>     SDL_RenderPresent returned; the frame
//                                    is read back only until the first
//                                    picture that is not all black
//   anon <kB> / rss <kB>             RssAnon and VmRSS, every 60 presents
// After NIGHTGLAZE_PROBE_PRESENTS presents it ends the process at once.
// The game itself knows nothing of this library.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

int logFd = -1;
long long startNs = 0;
long presentLimit = 0;
long presents = 0;
bool sawPicture = false;

long long NowNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

double Ms(long long ns) {
    return (ns - startNs) / 1e6;
}

void Log(const char* format, ...) {
    if (logFd < 0)
        return;
    char line[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n > 0 && write(logFd, line, static_cast<size_t>(n)) < 0)
        logFd = -1;
}

__attribute__((constructor)) void Start() {
    const long long loaded = NowNs();
    const char* path = std::getenv("NIGHTGLAZE_PROBE_LOG");
    const char* t0 = std::getenv("NIGHTGLAZE_PROBE_T0");
    const char* limit = std::getenv("NIGHTGLAZE_PROBE_PRESENTS");
    startNs = t0 != nullptr ? std::atoll(t0) : loaded;
    presentLimit = limit != nullptr ? std::atol(limit) : 0;
    if (path != nullptr)
        logFd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Log("loaded %.3f\n", Ms(loaded));
}

void LogMemory() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return;
    char line[128];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        long kb = 0;
        if (std::sscanf(line, "RssAnon: %ld", &kb) == 1)
            Log("anon %ld\n", kb);
        else if (std::sscanf(line, "VmRSS: %ld", &kb) == 1)
            Log("rss %ld\n", kb);
    }
    std::fclose(status);
}

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Times one call of the real function.
template <typename F, typename... Args>
auto Timed(const char* name, F& real, Args... args) {
    if (real == nullptr)
        real = Next<F>(name);
    const long long begin = NowNs();
    auto result = real(args...);
    Log("%s %s %.3f %.3f\n", gettid() == getpid() ? "call" : "worker", name, Ms(begin),
        Ms(NowNs()));
    return result;
}

// True when every pixel of the frame about to be presented is black.
bool FrameIsBlack(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) !=
        0)
        return false;
    for (uint32_t p : pixels) {
        if ((p & 0xFFFFFF) != 0)
            return false;
    }
    return true;
}

}  // namespace

#define TIMED(ret, name, params, ...)                         \
    extern "C" ret name params {                              \
        static ret(*real) params = nullptr;                   \
        return Timed(#name, real __VA_OPT__(, ) __VA_ARGS__); \
    }

extern "C" {
struct _TTF_Font;
struct _FcConfig;
}

TIMED(int, SDL_Init, (Uint32 flags), flags)
TIMED(int, SDL_InitSubSystem, (Uint32 flags), flags)
TIMED(SDL_Window*, SDL_CreateWindow, (const char* t, int x, int y, int w, int h, Uint32 f), t, x, y,
      w, h, f)
TIMED(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * w, int i, Uint32 f), w, i, f)
TIMED(SDL_AudioDeviceID, SDL_OpenAudioDevice,
      (const char* d, int c, const SDL_AudioSpec* want, SDL_AudioSpec* have, int a), d, c, want,
      have, a)
TIMED(SDL_Surface*, IMG_Load_RW, (SDL_RWops * rw, int f), rw, f)
TIMED(SDL_AudioSpec*, SDL_LoadWAV_RW,
      (SDL_RWops * rw, int f, SDL_AudioSpec* s, Uint8** b, Uint32* l), rw, f, s, b, l)
TIMED(int, SDL_ConvertAudio, (SDL_AudioCVT * cvt), cvt)
TIMED(int, TTF_Init, ())
TIMED(_TTF_Font*, TTF_OpenFontIndex, (const char* file, int size, long index), file, size, index)
TIMED(int, FcConfigAppFontAddFile, (_FcConfig * config, const unsigned char* file), config, file)
TIMED(void*, FcFontList, (_FcConfig * c, void* p, void* o), c, p, o)
TIMED(void*, FcFontSort, (_FcConfig * c, void* p, int t, void** cs, int* r), c, p, t, cs, r)

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*) = nullptr;
    if (real == nullptr)
        real = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    const bool black = !sawPicture && FrameIsBlack(renderer);
    sawPicture = sawPicture || !black;
    real(renderer);
    Log("present %.3f %s\n", Ms(NowNs()), black ? "black" : "picture");
    ++presents;
    if (presents % 60 == 1)
        LogMemory();
    if (presentLimit > 0 && presents >= presentLimit) {
        LogMemory();
        _exit(0);
    }
}
