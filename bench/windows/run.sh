#!/usr/bin/env bash
# The Windows build's figures beside the Linux build's, measured on this
# machine in one run:
#  - the play frame with every star pulled (play_bench, and play_bench.exe
#    under Wine), its median and 99th percentile on each core, both timed by
#    the wall clock (a thread's processor time ticks by 10 ms under Wine),
#    ROUNDS times each in turn, the round least disturbed by the machine's
#    other work (the lower p99) reported;
#  - the start-up to the first title frame: the Linux game and the zip's game
#    under Wine (its prefix made beforehand and its server kept running, as
#    Windows' own services are), each started STARTS times in one private X
#    server after a start that is not counted, the first title frame being
#    the first screenshot of the window that shows the title's buttons. The
#    screenshots are taken one after another (how far apart is reported),
#    which bounds the figures' resolution alike for both.
# Beside the frame figures, how often each run was preempted a second: on a
# busy machine the 99th percentile by the wall clock says as much about the
# other work as about the frame.
# Figures, not judgements: the script exits 0 whatever they are.
#
# Usage: bench/windows/run.sh [LINUX_BUILD [WINDOWS_BUILD]]
#   (default build and build-windows/game, as ./test.sh and
#   scripts/build-windows.sh leave them; the zip must have been packed)
# FRAMES (play_bench frames a figure, default 1000), ROUNDS (default 2) and
# STARTS (default 5) shorten or lengthen a run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux=$(cd "${1:-$root/build}" && pwd)
windows=$(cd "${2:-$root/build-windows/game}" && pwd)
frames=${FRAMES:-1000}
rounds=${ROUNDS:-2}
starts=${STARTS:-5}
note() { printf '%s\n' "$*" >&2; }

zip=$(find "$windows" -maxdepth 1 -name 'Nightglaze-*-win64.zip' | head -n1)
[[ -n $zip ]] || { note "no zip in $windows: run scripts/build-windows.sh first"; exit 1; }
cmake --build "$linux" -j2 --target play_bench nightglaze game_archive >&2
cmake --build "$windows" -j2 --target play_bench >&2

work=$(mktemp -d)
WINEPREFIX=$(dirname "$windows")/bench-wine
export WINEPREFIX WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" SDL_AUDIODRIVER=dummy
# shellcheck source-path=SCRIPTDIR
. "$root/tests/windows/wine_lib.sh"
trap 'wine_cleanup; rm -rf "$work"' EXIT
if [[ ! -d $WINEPREFIX ]]; then
  note "making the Wine prefix"
  env -u DISPLAY wineboot -i >/dev/null 2>&1
  wineserver -w
fi
wineserver -p

results=$work/results
: >"$results"
for ((round = 1; round <= rounds; ++round)); do
  note "frames, round $round of $rounds: Linux"
  NIGHTGLAZE_BENCH_CLOCK=wall /usr/bin/time -f "%c %e" -o "$work/time" \
    "$linux/bench/play_bench" "$frames" |
    sed -n "s/^RESULT \(play_all_pulled_core[0-9]*\) /linux $round \1 /p" >>"$results"
  echo "linux $round preempted $(cat "$work/time")" >>"$results"
  note "frames, round $round of $rounds: Windows under Wine"
  /usr/bin/time -f "%c %e" -o "$work/time" wine "$windows/bench/play_bench.exe" "$frames" |
    tr -d '\r' |
    sed -n "s/^RESULT \(play_all_pulled_core[0-9]*\) /windows $round \1 /p" >>"$results"
  echo "windows $round preempted $(cat "$work/time")" >>"$results"
done

# The start-up, in a private X server.
wine_start_display "$work"
mkdir -p "$work/linux"
ln -s "$linux/game/nightglaze" "$linux/game/data" "$linux/game/data.dat" "$work/linux/"
mkdir -p "$work/zip"
(cd "$work/zip" && unzip -q "$zip")
wingame=$(ls -d "$work"/zip/*/)

# Whether the title's configuration button is lit in the window (its label's
# light pixels, in thousandths of the rectangle, as the Wine test reads them).
title_shown() {
  local share
  share=$(import -window "$wid" -crop 130x30+40+345 +repage -depth 8 rgb:- 2>/dev/null |
    od -An -v -tu1 -w3 |
    awk '{ if ($3 - $1 > 30) blue++ } END { print NR ? int(1000 * blue / NR) : 0 }')
  ((share > 300))
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts the game (the folder and the command given) and sets `ms` to the
# milliseconds from the start to the first screenshot showing the title;
# then ends the game.
first_title() {
  local folder=$1 start shot
  shift
  start=$(now_ms)
  (cd "$folder" && exec "$@" >/dev/null 2>&1) &
  game_pid=$!
  until find_window; do
    (($(now_ms) - start < 60000)) || fail "no window"
    sleep 0.01
  done
  local first polls=0
  first=$(now_ms)
  while true; do
    shot=$(now_ms)
    polls=$((polls + 1))
    title_shown && break
    ((shot - start < 60000)) || fail "no title"
  done
  ms=$((shot - start))
  poll_ms=$(((shot - first) / (polls > 1 ? polls - 1 : 1)))
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  wait_until 20 bash -c '! xdotool search --name "^Nightglaze$" >/dev/null 2>&1' ||
    fail "the window stayed"
}

for system in linux windows; do
  note "start-up: $starts starts of the $system game, after one not counted"
  for ((i = 0; i <= starts; ++i)); do
    if [[ $system == linux ]]; then
      first_title "$work/linux" ./nightglaze
    else
      first_title "$wingame" env SDL_RENDER_DRIVER=software wine nightglaze.exe
    fi
    ((i == 0)) || echo "$system start $ms $poll_ms" >>"$results"
  done
done

python3 - "$results" "$frames" <<'PY'
import statistics, sys
results, frames = sys.argv[1], sys.argv[2]
best = {}   # (system, core) -> (median, p99) of the round with the lower p99
starts = {"linux": [], "windows": []}
polls = []   # milliseconds between two screenshots
preempted = {"linux": [], "windows": []}   # times a second, each round
for line in open(results):
    p = line.split()
    if p[1] == "start":
        starts[p[0]].append(float(p[2]))
        polls.append(float(p[3]))
        continue
    if p[2] == "preempted":
        preempted[p[0]].append(float(p[3]) / max(float(p[4]), 0.001))
        continue
    system, core = p[0], int(p[2].rsplit("core", 1)[1])
    figures = (float(p[3]), float(p[4]))
    if (system, core) not in best or figures[1] < best[(system, core)][1]:
        best[(system, core)] = figures
print(f"play frame, every star pulled ({frames} frames, wall clock, the least disturbed round)")
for core in sorted({c for _, c in best}):
    lm, lp = best.get(("linux", core), (0, 0))
    wm, wp = best.get(("windows", core), (0, 0))
    if lm and wm:
        print(f"  core {core}: Linux p50 {lm:7.0f} us p99 {lp:7.0f} us | "
              f"Windows under Wine p50 {wm:7.0f} us p99 {wp:7.0f} us | "
              f"ratio p50 {wm / lm:.2f} p99 {wp / lp:.2f} (target p99 <= 1.3)")
for system, label in (("linux", "Linux"), ("windows", "Windows under Wine")):
    print(f"  {label} was preempted " + ", ".join(f"{r:.0f}" for r in preempted[system]) +
          " times a second (each round): a busy machine's share of the p99")
print("start-up to the first title frame (screenshots "
      f"{statistics.median(polls) if polls else 0:.0f} ms apart, the median)")
for system, label in (("linux", "Linux"), ("windows", "the zip's game under Wine")):
    s = starts[system]
    if s:
        print(f"  {label}: median {statistics.median(s):.0f} ms "
              f"(min {min(s):.0f}, max {max(s):.0f}, {len(s)} starts)")
PY
