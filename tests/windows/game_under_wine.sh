#!/usr/bin/env bash
# The Windows game as a player starts it, under Wine in Xvfb: unpacked into a
# folder whose path holds Japanese characters, the title menu is in the
# window's pixels, a click opens the configuration screen, three clicks raise
# the music volume, Escape twice leaves, the exit code is 0, and
# "savedata.txt" beside the executable holds "bgm 131". Then the same game
# on a display at 150 % (144 dpi): a window of 960x720 pixels, the picture
# filling it, and a click on music plus landing on that button ("bgm 132").
#
# Usage: game_under_wine.sh GAME_FOLDER WORK_FOLDER
# GAME_FOLDER holds nightglaze.exe, data.dat and data/ (an unpacked zip).
set -euo pipefail

game=$1
work=$2
shots=$work/shots
rm -rf "$work/run" "$shots"
mkdir -p "$work/run" "$shots"
folder="$work/run/ナイト グレーズ"
cp -r "$game" "$folder"
rm -f "$folder/savedata.txt"

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export SDL_AUDIODRIVER=dummy
# Only the software renderer's window can be read back by a screenshot under
# Xvfb (Direct3D's reads back black).
export SDL_RENDER_DRIVER=software
# The display first: a prefix made without one starts Wine's desktop
# process without X, and the game's window then never shows.
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/wine_lib.sh"
# A screen with room for the window at 150 %.
wine_start_display "$work" 1280x1024
if [[ ! -d $WINEPREFIX ]]; then
  wineboot -i >/dev/null 2>&1
fi
# The display's scale, in the registry where Windows keeps it; a server
# that is still running keeps the old one.
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
}
set_dpi 96

(cd "$folder" && exec wine nightglaze.exe >"$work/game-output.txt" 2>&1) &
game_pid=$!

wait_until 60 find_window || fail "no window named Nightglaze"

# Light pixels of a button's label in the rectangle x y w h of the window,
# in thousandths.
light_share() {
  import -window "$wid" -crop "$3x$4+$1+$2" +repage -depth 8 rgb:- 2>/dev/null |
    od -An -v -tu1 -w3 |
    awk '{ hi = $1; if ($2 > hi) hi = $2; if ($3 > hi) hi = $3
           lo = $1; if ($2 < lo) lo = $2; if ($3 < lo) lo = $3
           if ($3 - $1 > 30) blue++ }
         END { print NR ? int(1000 * blue / NR) : 0 }'
}
# The title's four buttons are navy at x 32..182: the configuration one at y 340.
title_shown() { (($(light_share 40 345 130 30) > 300)); }
wait_until 30 title_shown || fail "the title menu did not show"
import -window "$wid" "$shots/title.png"

click() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.3
}
press_escape() {
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null || true
  xdotool keydown Escape
  sleep 0.15
  xdotool keyup Escape
  sleep 0.5
}

click 100 360
# The music row's minus and plus buttons, navy at y 98..150.
config_shown() { (($(light_share 240 105 40 30) > 300)) && (($(light_share 362 105 40 30) > 300)); }
wait_until 30 config_shown || fail "the configuration screen did not show"
import -window "$wid" "$shots/config.png"
for _ in 1 2 3; do
  click 366 106
done
import -window "$wid" "$shots/config-raised.png"
# Escape twice leaves the configuration screen and the title; the game ends
# with exit code 0, and "savedata.txt" beside it holds the line $1 ($2 says
# when, in a failure's message).
leave_expecting() {
  press_escape
  sleep 1
  press_escape
  local status=0
  wait_until 30 bash -c "! kill -0 $game_pid 2>/dev/null" || fail "the game did not end$2"
  wait "$game_pid" || status=$?
  game_pid=
  ((status == 0)) || fail "exit code $status$2"
  grep -qx "$1" "$folder/savedata.txt" ||
    fail "savedata.txt holds$2: $(cat "$folder/savedata.txt" 2>&1)"
}
leave_expecting "bgm 131" ""
echo "PASS: title, configuration, bgm 131 saved beside the executable"

# The executable alone, without its data: the start-up failure shows in a
# message box (a window named Nightglaze, while no game window can exist
# without data), whose text is also written to the standard error, read
# here; Return closes it and the exit code is 1.
bare="$work/run/データなし"
mkdir -p "$bare"
cp "$folder/nightglaze.exe" "$bare/"
(cd "$bare" && exec wine nightglaze.exe >"$work/startup-failure.txt" 2>&1) &
game_pid=$!
wait_until 60 find_window || fail "no message box for the missing data"
import -window "$wid" "$shots/startup-failure.png"
grep -q "the game's data is missing" "$work/startup-failure.txt" ||
  fail "the message says: $(cat "$work/startup-failure.txt")"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the box was answered"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null || true
xdotool key Return
status=0
wait_until 20 bash -c "! kill -0 $game_pid 2>/dev/null" || fail "the message box did not close"
wait "$game_pid" || status=$?
game_pid=
((status == 1)) || fail "exit code $status after the start-up failure"
echo "PASS: the missing data shown in a message box, exit code 1"

# The display at 150 %: the window is made 960x720 pixels for the 640x480
# frame (Windows would otherwise stretch a window it thinks unaware of the
# scale, and blur it), the picture fills it, and a click lands where the
# player sees the button, one and a half times as far from the corner.
set_dpi 144
(cd "$folder" && exec wine nightglaze.exe >"$work/game-output-144dpi.txt" 2>&1) &
game_pid=$!
wait_until 60 find_window || fail "no window at 144 dpi"
size=$(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[[ $size == 960x720 ]] || fail "the window at 144 dpi is $size, not 960x720"
# The configuration button and the music row's buttons, as above, half as
# large again.
title_shown_144() { (($(light_share 60 518 195 45) > 300)); }
wait_until 30 title_shown_144 || fail "the title menu did not fill the window at 144 dpi"
import -window "$wid" "$shots/title-144dpi.png"
click 150 540
config_shown_144() { (($(light_share 360 158 60 45) > 300)) && (($(light_share 543 158 60 45) > 300)); }
wait_until 30 config_shown_144 || fail "the configuration screen did not show at 144 dpi"
click 549 159
import -window "$wid" "$shots/config-144dpi.png"
leave_expecting "bgm 132" " at 144 dpi, after a click on music plus"
echo "PASS: at 144 dpi a 960x720 window, filled, and the click on music plus counted"
