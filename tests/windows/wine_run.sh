#!/bin/sh
# CTest's emulator for the Windows build: runs a Windows program under Wine in
# the prefix the build made (WINEPREFIX, else build-windows/wine beside the
# tests), quietly and without a display or a sound card.
: "${WINEPREFIX:=$(dirname "$0")/../../build-windows/wine}"
export WINEPREFIX
export WINEDEBUG=-all
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
