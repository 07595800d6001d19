#!/usr/bin/env bash
# Sets everything up and runs every test: the unit and scene tests, the
# whole-game replays, the end-to-end tests in a real X window (all built with
# warnings as errors), the style check (scripts/check-style.sh), the Debian
# package (made, inspected, validated, linted and started), the archive
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# short run of each fuzz target (FUZZ_SECONDS, 60 by default; 0 skips).
set -uo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test || exit 1

jobs=2
fuzz_seconds=${FUZZ_SECONDS:-60}
passed=0
failed=0

# Adds the counts of one ctest run (its log in $1) to the totals.
count_ctest() {
  local line total failures
  line=$(grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$1" | tail -1)
  if [[ -z "$line" ]]; then
    failed=$((failed + 1))
    return
  fi
  failures=$(sed -E 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.*failed out of ([0-9]+).*/\1/' <<<"$line")
  passed=$((passed + total - failures))
  failed=$((failed + failures))
}

# Runs one stage that counts as one test: its command and arguments.
stage() {
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

echo "== build"
cmake -S . -B build -G Ninja -DNIGHTGLAZE_TESTS=ON -DNIGHTGLAZE_BENCH=ON -DNIGHTGLAZE_WERROR=ON >/dev/null || exit 1
cmake --build build -j"$jobs" || exit 1

echo "== tests"
ctest --test-dir build -j"$jobs" --output-on-failure 2>&1 | tee build/ctest.log
count_ctest build/ctest.log

echo "== style"
stage scripts/check-style.sh build

echo "== Debian package"
stage packaging/check_deb.sh build

echo "== archive tests under sanitizers"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNIGHTGLAZE_SANITIZE=ON -DNIGHTGLAZE_BENCH=OFF -DNIGHTGLAZE_GAME_DATA=OFF >/dev/null || exit 1
if cmake --build build-sanitize -j"$jobs" --target nightglaze_tests nightglaze-pack; then
  ctest --test-dir build-sanitize -j"$jobs" -R Archive --output-on-failure 2>&1 |
    tee build-sanitize/ctest.log
  count_ctest build-sanitize/ctest.log
else
  failed=$((failed + 1))
fi

if [[ "$fuzz_seconds" != 0 && -x fuzz/run.sh ]]; then
  echo "== fuzzing, ${fuzz_seconds} s a target"
  if fuzz/run.sh "$fuzz_seconds"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
fi

echo "tests: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
