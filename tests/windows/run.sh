#!/usr/bin/env bash
# The Windows checks on a finished scripts/build-windows.sh: the game from
# the unpacked zip, then the installer, each under Wine in Xvfb.
# Usage: tests/windows/run.sh [BUILD_FOLDER]   (default build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(cd "${1:-$root/build-windows}" && pwd)
work=$out/e2e
mkdir -p "$work"
zip=$(ls "$out"/game/Nightglaze-*-win64.zip)
setup=$(ls "$out"/game/Nightglaze-*-win64-setup.exe)
rm -rf "$work/zip"
mkdir -p "$work/zip"
(cd "$work/zip" && unzip -q "$zip")
status=0
"$root/tests/windows/game_under_wine.sh" "$work/zip/$(basename "$zip" .zip)" "$work" || status=1
"$root/tests/windows/installer_under_wine.sh" "$setup" "$work" || status=1
exit $status
