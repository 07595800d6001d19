#!/usr/bin/env bash
# Runs every benchmark of the game and prints one table.
#
#   bench/run.sh [build folder]        (default: build)
#
# Builds only the benchmarks and what they run (the game and its data) in an
# already configured build folder, then runs, in this order: the frame costs
# on every core (play_bench), the real game's start-up with data.dat and with
# the plain files, its frame pacing and memory over 20 s on the title menu
# (the game under Xvfb, with dummy audio, its presents read by a
# benchmark-only interposer), a long headless session's memory
# (session_bench), and the kit, archive, audio and text micro-benchmarks.
# FRAMES (play_bench frames per figure, default 1000), STARTS (start-up runs
# per data layout, default 7) and PACING_SECONDS (default 20) shorten a run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
frames=${FRAMES:-1000}
starts=${STARTS:-7}
pacingSeconds=${PACING_SECONDS:-20}

# The real window needs a display: a private Xvfb for the whole run, which
# does not reset when its last client leaves (the game is started again and
# again; one that connects during a reset would be refused).
if [[ -z "${NIGHTGLAZE_BENCH_INSIDE:-}" ]]; then
    cmake --build "$build" -j2 --target nightglaze game_archive play_bench session_bench \
        kit_bench archive_bench audio_bench i18n_bench nightglaze_present_probe >&2
    export NIGHTGLAZE_BENCH_INSIDE=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$build"
fi

game=$build/game
probe=$build/bench/nightglaze_present_probe.so
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results=$work/results
: >"$results"
note() { printf '%s\n' "$*" >&2; }

# Game folders with and without data.dat; savedata.txt is written there.
mkdir -p "$work/dat" "$work/plain"
for dir in dat plain; do
    ln -s "$game/nightglaze" "$game/data" "$work/$dir/"
done
ln -s "$game/data.dat" "$work/dat/"

# Runs the game in folder $1 until it has presented $2 frames; the probe's
# log goes to $3, further arguments are set in its environment.
run_game() {
    (
        cd "$1"
        [ $# -gt 3 ] && export "${@:4}"
        export SDL_AUDIODRIVER=dummy LD_PRELOAD="$probe" NIGHTGLAZE_PROBE_LOG="$3"
        export NIGHTGLAZE_PROBE_PRESENTS="$2" NIGHTGLAZE_PROBE_T0
        NIGHTGLAZE_PROBE_T0=$(date +%s%N)
        exec ./nightglaze
    )
}

note "frames: play_bench on every core ($frames frames a figure)"
"$build/bench/play_bench" "$frames" | tee -a "$results" >&2

for layout in dat plain; do
    note "start-up: $starts runs in the $layout folder"
    for ((i = 0; i < starts; ++i)); do
        run_game "$work/$layout" 20 "$work/start-$layout-$i.log"
    done
done
# Xvfb has no graphics device, so the game shows its frames with SDL's
# software renderer; what OpenGL (Mesa on the processor) would cost instead.
note "start-up: $starts runs through OpenGL"
for ((i = 0; i < starts; ++i)); do
    run_game "$work/dat" 20 "$work/start-opengl-$i.log" SDL_RENDER_DRIVER=opengl
done

note "pacing and memory: $pacingSeconds s on the title menu"
run_game "$work/dat" $(((pacingSeconds + 2) * 60)) "$work/pacing.log"

note "memory: headless session"
"$build/bench/session_bench" 300 | tee -a "$results" >&2

note "micro-benchmarks"
for bench in kit_bench archive_bench audio_bench i18n_bench; do
    (cd "$game" && "$build/bench/$bench" --benchmark_min_time=0.05 --benchmark_format=csv \
        2>/dev/null | sed -n 's/^"\([^"]*\)",[0-9]*,[0-9.e+]*,\([0-9.e+]*\),\([a-z]*\).*/MICRO '"$bench"' \1 \2 \3/p') >>"$results"
done

python3 - "$work" "$results" "$starts" "$pacingSeconds" <<'PY'
import os, statistics, sys
work, results, starts, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
rows = []
def row(what, figure, target=""):
    rows.append((what, figure, target))

res = {}
micro = []
cores = ""
for line in open(results):
    p = line.split()
    if p[:1] == ["RESULT"]:
        res[p[1]] = [float(x) for x in p[2:]]
    elif p[:1] == ["MICRO"]:
        micro.append(p[1:])
    elif line.startswith("cores "):
        cores = line.strip()

row("machine", f"{os.cpu_count()} cores ({cores})")
names = [("play_all_pulled", "play frame, every star pulled", "p99 < 4000 us"),
         ("play_all_pulled_avx2", "the same with the AVX2 blend at most", ""),
         ("play_all_pulled_sse2", "the same with the SSE2 blend only", ""),
         ("play_fifth_pulled", "play frame, one star in five pulled", "p99 < 4000 us"),
         ("play_no_star", "play frame, holes and sparks only", "p99 < 4000 us"),
         ("overlay_first", "overlay's first frame (pause menu)", "p99 < 5000 us"),
         ("overlay_first_decoding", "the same, every load decoded anew", ""),
         ("config_visit", "configuration screen, a two-frame visit", ""),
         ("config_visit_decoding", "the same, every load decoded anew", ""),
         ("title_peak", "title menu, backdrop at its peak", "p99 < 1000 us")]
for key, what, target in names:
    for c in range(256):
        k = f"{key}_core{c}"
        if k in res:
            m, p99 = res[k]
            row(f"{what}, core {c}", f"median {m:.0f} us, p99 {p99:.0f} us", target)
for c in range(256):
    k = f"star_ns_per_pixel_core{c}"
    if k in res:
        ns, px = res[k]
        cached, streamed = res[f"bound_ns_per_pixel_core{c}"]
        row(f"stars drawn, core {c}", f"{ns:.2f} ns/pixel over {px:.0f} pixels; "
            f"bound {cached:.3f} (cache) / {streamed:.3f} (memory) ns/pixel")

def events(path):
    ev = []
    for line in open(path):
        ev.append(line.split())
    return ev

def startup(path):
    ev = events(path)
    first = next(float(e[1]) for e in ev if e[0] == "present" and e[2] == "picture")
    firstPresent = next(float(e[1]) for e in ev if e[0] == "present")
    parts = {"libraries": 0.0, "display connection": 0.0, "window": 0.0, "renderer": 0.0,
             "audio": 0.0, "images": 0.0, "sounds": 0.0, "font": 0.0}
    kinds = {"SDL_Init": "display connection", "SDL_CreateWindow": "window",
             "SDL_CreateRenderer": "renderer",
             "SDL_InitSubSystem": "audio", "SDL_OpenAudioDevice": "audio",
             "IMG_Load_RW": "images", "SDL_LoadWAV_RW": "sounds", "SDL_ConvertAudio": "sounds",
             "TTF_Init": "font", "TTF_OpenFontIndex": "font", "FcConfigAppFontAddFile": "font",
             "FcFontList": "font", "FcFontSort": "font"}
    for e in ev:
        if e[0] == "loaded":
            parts["libraries"] = float(e[1])
        elif e[0] == "call" and float(e[3]) <= first:
            parts[kinds[e[1]]] += float(e[3]) - float(e[2])
    parts["black frames"] = first - firstPresent
    parts["the rest (game code, data, first frame)"] = first - sum(parts.values())
    return first, parts

for layout, label, target in (("dat", "data.dat", "< 200 ms"), ("plain", "plain files", "< 200 ms"),
                              ("opengl", "data.dat through OpenGL", "")):
    runs = [startup(f"{work}/start-{layout}-{i}.log") for i in range(starts)]
    firsts = [r[0] for r in runs]
    row(f"start-up to first title frame, {label}",
        f"median {statistics.median(firsts):.0f} ms (min {min(firsts):.0f}, max {max(firsts):.0f}, "
        f"{starts} runs)", target)
    for part in runs[0][1]:
        row(f"  of which {part}", f"{statistics.median(r[1][part] for r in runs):.1f} ms")

ev = events(f"{work}/pacing.log")
times = [float(e[1]) for e in ev if e[0] == "present"]
intervals = [b - a for a, b in zip(times, times[1:])][60:60 + seconds * 60]
row(f"pacing: intervals between presents over {len(intervals) / 60:.0f} s",
    f"median {statistics.median(intervals):.3f} ms, sd {statistics.pstdev(intervals):.3f} ms, "
    f"max {max(intervals):.2f} ms, {sum(i > 25 for i in intervals)} over 25 ms",
    "16.67 +- 0.05, sd < 0.5, none > 25")
anon = [int(e[1]) for e in ev if e[0] == "anon"]
rss = [int(e[1]) for e in ev if e[0] == "rss"]
row("memory: real game on the title menu",
    f"RssAnon peak {max(anon) / 1024:.1f} MB, first {anon[0] / 1024:.1f}, last "
    f"{anon[-1] / 1024:.1f}; VmRSS peak {max(rss) / 1024:.1f} MB", "anon < 64 MB, flat")
if "session_peak_anon_mb" in res:
    row("memory: headless session, endless games back to back",
        f"RssAnon peak {res['session_peak_anon_mb'][0]:.1f} MB, "
        f"{res['session_growth_kb_per_game'][0]:+.2f} kB a game", "< 64 MB, no growth")
for bench, name, time, unit in micro:
    row(f"{bench}: {name}", f"{float(time):.1f} {unit} (cpu)")

w0 = max(len(r[0]) for r in rows)
w1 = max(len(r[1]) for r in rows)
print(f"| {'what':<{w0}} | {'figure':<{w1}} | target")
print(f"|{'-' * (w0 + 2)}|{'-' * (w1 + 2)}|--------")
for what, figure, target in rows:
    print(f"| {what:<{w0}} | {figure:<{w1}} | {target}")
PY
