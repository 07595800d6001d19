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
step() {
  echo "-- $1 ($((SECONDS - step_start)) s)"
  step_start=$SECONDS
}
step_start=$SECONDS

# The unit suite, cross-built, under Wine through ctest's emulator
# (tests/windows/wine_run.sh), in a prefix made afresh for this run.
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
env -u DISPLAY wineboot -i >/dev/null 2>&1 && wineserver -w
step "Wine prefix for the unit tests"
# Wine now and then fails to start a process at all (no output, a failure
# in a hundredth of a second): a test that fails is run once more.
(cd "$out/game" && ctest -j2 -LE soak --output-on-failure --repeat until-pass:2) || status=1
wineserver -k 2>/dev/null || true
step "Unit tests under Wine"
"$root/tests/windows/game_under_wine.sh" "$work/zip/$(basename "$zip" .zip)" "$work" || status=1
step "The zip's game under Wine"
"$root/tests/windows/installer_under_wine.sh" "$setup" "$work" || status=1
step "The installer under Wine"
exit $status
