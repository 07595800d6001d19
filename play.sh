#!/usr/bin/env bash
# Sets everything up and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh play
cmake -S . -B build -G Ninja -DNIGHTGLAZE_TESTS=OFF -DNIGHTGLAZE_BENCH=OFF >/dev/null
cmake --build build -j2 --target nightglaze
cd build/game
exec ./nightglaze
