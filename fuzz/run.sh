#!/bin/sh
# Builds the fuzz targets with clang into build-fuzz and runs each one for
# SECONDS (default 60) from its seed corpus (made by the round-trip test). Findings land in
# fuzz/corpus-TARGET (the growing corpus) and as crash-* files in the
# current folder.
#
#   fuzz/run.sh 30       what CI runs
#   fuzz/run.sh 3600     an hour each, for a long run
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
jobs=${FUZZ_JOBS:-2}

# Everything the targets link is instrumented for coverage, so the fuzzer
# sees inside the reader and the unpacker, not only the entry points.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
    -DNIGHTGLAZE_FUZZ=ON -DNIGHTGLAZE_TESTS=OFF -DNIGHTGLAZE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target archive_fuzz unpack_fuzz sound_fuzz

# The archives' seeds are the archives and compressed blocks that the
# round-trip test makes; they are made anew here rather than kept in the repository.
seeds=${FUZZ_SEEDS_DIR:-$root/build/fuzz-seeds}
tests="$root/build/tests/nightglaze_tests"
if [ ! -d "$seeds" ] && [ -x "$tests" ]; then
    mkdir -p "$root/build/testrun"
    (cd "$root/build/testrun" &&
        NIGHTGLAZE_FUZZ_SEEDS="$seeds" "$tests" --gtest_filter='ArchiveRoundTrip*' >/dev/null)
fi

# The sound reader's seeds are the game's own short sounds, as built.
mkdir -p "$seeds/sound_fuzz"
for sound in "$root"/build/game/data/*.ogg; do
    if [ -f "$sound" ] && [ "$(wc -c <"$sound")" -le 65536 ]; then cp "$sound" "$seeds/sound_fuzz/"; fi
done

status=0
for target in archive_fuzz unpack_fuzz sound_fuzz; do
    corpus="$root/fuzz/corpus-$target"
    mkdir -p "$corpus"
    cp -n "$seeds/$target/"* "$corpus/" 2>/dev/null || true
    echo "== $target for $seconds s"
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus" || status=1
done
exit $status
