#!/usr/bin/env bash
# Plays the game headless for two hours of game time (432000 frames) and
# checks that images, sounds, file handles and memory stay flat; prints them
# every ten minutes of game time. Ends non-zero on growth or a stuck player.
#
#   scripts/soak.sh            two hours of play (a few minutes of wall time)
#   scripts/soak.sh 30000      a short soak, as the tests run
# Uses the build in build/ (NIGHTGLAZE_BUILD_DIR to choose another).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NIGHTGLAZE_BUILD_DIR:-$root/build}
frames=${1:-432000}
cmake --build "$build" --target nightglaze-soak game_data >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build/game/data" "$work/data"
cd "$work"
"$build/tools/soak/nightglaze-soak" "$frames"
