#!/usr/bin/env bash
# Sets everything up and runs every test: the unit and scene tests, the
# whole-game replays, the end-to-end tests in a real X window and a short
# soak (all built with warnings as errors); the style check
# (scripts/check-style.sh); the Debian package (made, inspected, validated,
# linted and started); the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer; the audio tests under ThreadSanitizer; the
# Windows build, its zip and its installer under Wine (scripts/build-windows.sh,
# tests/windows/run.sh); the browser build played in headless Chromium
# (scripts/build-web.sh, tests/web/run.sh), and the unit tests of that build in
# node (tests/web/unit.sh); and a short run of each fuzz target (FUZZ_SECONDS,
# 20 by default; 0 skips).
set -uo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test || exit 1

jobs=2
fuzz_seconds=${FUZZ_SECONDS:-20}
passed=0
failed=0
failed_stages=()

# Starts a stage: its heading, kept to name the stage if it fails.
heading=""
section() {
  heading=$1
  echo "== $1"
}
failed_in() {
  failed=$((failed + $1))
  failed_stages+=("$heading")
}

# Adds the counts of one ctest run (its log in $1) to the totals.
count_ctest() {
  local line total failures
  line=$(grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$1" | tail -1)
  if [[ -z "$line" ]]; then
    failed_in 1
    return
  fi
  failures=$(sed -E 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.*failed out of ([0-9]+).*/\1/' <<<"$line")
  passed=$((passed + total - failures))
  if [[ $failures -gt 0 ]]; then failed_in "$failures"; fi
}

# Runs one stage that counts as one test: its command and arguments.
stage() {
  if "$@"; then
    passed=$((passed + 1))
  else
    failed_in 1
  fi
}

# Each stage reports its time, so the cost of every stage stays in view.
stage_start=$SECONDS
stage_done() {
  echo "-- $1 took $((SECONDS - stage_start)) s"
  stage_start=$SECONDS
}

# The sanitizer builds reuse the data the first build generated, rather
# than generating it again with an instrumented generator.
share_game_data() {
  mkdir -p "$1/game/data"
  cp -a build/game/data/. "$1/game/data/"
  if [[ -e build/game/data.dat ]]; then cp -a build/game/data.dat "$1/game/"; fi
}

section "build"
cmake -S . -B build -G Ninja -DNIGHTGLAZE_TESTS=ON -DNIGHTGLAZE_BENCH=ON -DNIGHTGLAZE_WERROR=ON >/dev/null || exit 1
cmake --build build -j"$jobs" || exit 1
stage_done "build"

# The table of broken inputs runs once, in the sanitizer build, where a
# broken file that is read out of bounds shows; the window sizes run once,
# here, since the sanitizers see nothing in the presenting.
section "tests"
ctest --test-dir build -j"$jobs" -E e2e_faults --output-on-failure 2>&1 | tee build/ctest.log
count_ctest build/ctest.log
stage_done "tests"

section "style"
stage scripts/check-style.sh build
stage_done "style"

section "Debian package"
stage packaging/check_deb.sh build
stage_done "Debian package"

section "the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNIGHTGLAZE_SANITIZE=ON -DNIGHTGLAZE_BENCH=OFF -DNIGHTGLAZE_GAME_DATA=OFF >/dev/null || exit 1
share_game_data build-sanitize
if cmake --build build-sanitize -j"$jobs" --target nightglaze_tests nightglaze-pack nightglaze nightglaze-soak; then
  ctest --test-dir build-sanitize -j"$jobs" -E e2e_sizes --output-on-failure 2>&1 |
    tee build-sanitize/ctest.log
  count_ctest build-sanitize/ctest.log
else
  failed_in 1
fi
stage_done "AddressSanitizer and UndefinedBehaviorSanitizer"

section "the mixer's thread under ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNIGHTGLAZE_TSAN=ON -DNIGHTGLAZE_BENCH=OFF -DNIGHTGLAZE_GAME_DATA=OFF >/dev/null || exit 1
# The audio tests decode the shipped sounds too.
share_game_data build-tsan
stage eval 'cmake --build build-tsan -j"$jobs" --target nightglaze_audio_tests &&
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-tsan/tests/nightglaze_audio_tests'
stage_done "ThreadSanitizer"

# The same game for 64-bit Windows, cross-built from Debian's sources, and
# its zip and installer tried under Wine.
section "Windows build under Wine"
stage eval 'scripts/build-windows.sh && tests/windows/run.sh build-windows'
stage_done "Windows build under Wine"

# The same game for the browser, with the data of the build above, played
# in Debian's chromium.
section "browser build in Chromium"
stage eval 'scripts/build-web.sh --data build/game && tests/web/run.sh'
stage_done "browser build in Chromium"

# The unit tests built with emscripten in the tree of the browser build above
# (its objects shared) and run in node, each test in a process of its own.
section "unit tests in node"
stage tests/web/unit.sh
stage_done "unit tests in node"

if [[ "$fuzz_seconds" != 0 && -x fuzz/run.sh ]]; then
  section "fuzzing, ${fuzz_seconds} s a target"
  stage fuzz/run.sh "$fuzz_seconds"
  stage_done "fuzzing"
fi

echo "tests: $passed passed, $failed failed"
for name in "${failed_stages[@]}"; do echo "failed in: $name"; done
[[ $failed -eq 0 ]]
