#!/usr/bin/env bash
# Drives the real game in a real X window on a private X server: the window
# opens at 640x480 under the title "Nightglaze", a click on the configuration
# button opens that screen, Escape leads back to the title menu, and Escape
# there ends the program with exit code 0 and the default settings file. A
# second run starts from settings of the player's own, with a key the game
# does not know, and after the same visit of the configuration screen, where
# nothing is changed, finds the file as it was. Without a display the program
# gives up at once with -1.
#
# Usage: menu_e2e.sh <nightglaze executable> <game folder with data/>
# Runs from a temporary copy of the game folder, so the real folder's
# "savedata.txt" is never touched. Exit code 77 means the tools are missing.
set -u

exe=$1
game_dir=$2

for tool in Xvfb xdotool import od awk; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""

cleanup() {
    if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
        kill "$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    if [ -n "${wid:-}" ]; then
        timeout 10 import -window "$wid" e2e-failure.png 2>/dev/null &&
            echo "screenshot: $PWD/e2e-failure.png"
    fi
    exit 1
}

# Polls `$@` every 0.1 s for up to `timeout` seconds.
wait_until() {
    local timeout=$1
    shift
    local tries=$((timeout * 10))
    while [ "$tries" -gt 0 ]; do
        if "$@"; then return 0; fi
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

# --- The game folder, copied -------------------------------------------------
mkdir "$work/game"
cp "$exe" "$work/game/nightglaze"
ln -s "$(cd "$game_dir" && pwd)/data" "$work/game/data"
if [ -e "$game_dir/data.dat" ]; then
    ln -s "$(cd "$game_dir" && pwd)/data.dat" "$work/game/data.dat"
fi

# --- No display: the kit cannot start --------------------------------------------
# The entry answers -1 (exit status 255) and writes no settings.
(cd "$work/game" && DISPLAY= SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 20 ./nightglaze) \
    >"$work/nodisplay.log" 2>&1
status=$?
[ "$status" = 255 ] || fail "without a display the game ended with $status, not 255"
[ ! -e "$work/game/savedata.txt" ] || fail "a game that could not start wrote savedata.txt"

# --- A private X server ------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_ready() { [ -s "$work/display" ]; }
wait_until 10 display_ready || fail "the X server did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# The share of pixels in a rectangle of the window that are clearly blue: the
# buttons are navy and light blue, while the backdrop's trails are grey, so
# this tells which screen is up whatever the sky does. In thousandths.
blue_share() {
    timeout 10 import -window "$wid" -crop "$3x$4+$1+$2" +repage -depth 8 rgb:- 2>/dev/null |
        od -An -v -tu1 -w3 |
        awk '{ if ($3 - $1 > 30) n++ } END { if (NR == 0) print 0; else print int(1000 * n / NR) }'
}
# The endless-game button of the title menu, and the music row of the
# configuration screen.
title_button() { [ "$(blue_share 34 222 150 40)" -gt 300 ]; }
music_row() { [ "$(blue_share 236 98 170 50)" -gt 300 ]; }
title_shown() { title_button && ! music_row; }
config_shown() { music_row && ! title_button; }

# A click as a hand makes it: the game reads the button state once a frame,
# so the button stays down for a few frames.
click() {
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
}
press_escape() {
    xdotool windowfocus --sync "$wid" 2>/dev/null
    xdotool keydown Escape
    sleep 0.1
    xdotool keyup Escape
}

# --- The game ------------------------------------------------------------------
# One run: the title menu, the configuration screen opened by a click and left
# with Escape without touching anything, then Escape on the title menu. Checks
# the exit code and that "savedata.txt" then holds `$1` exactly.
run_game() {
    local expected=$1
    (cd "$work/game" && SDL_AUDIODRIVER=dummy exec ./nightglaze) >"$work/game.log" 2>&1 &
    game_pid=$!
    wid=""
    wait_until 20 find_window || fail "no window titled Nightglaze"

    [ "$(xdotool getwindowname "$wid")" = "Nightglaze" ] || fail "window title"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x480"

    wait_until 10 title_shown || fail "the title menu did not show"

    # The configuration button sits at (32, 340).
    click 100 360
    wait_until 10 config_shown || fail "the configuration screen did not open"
    xdotool mousemove --window "$wid" 600 20

    press_escape
    wait_until 10 title_shown || fail "Escape did not lead back to the title menu"

    press_escape
    wait_until 15 ended || fail "Escape on the title menu did not end the game"
    wait "$game_pid"
    local status=$?
    game_pid=""
    [ "$status" = 0 ] || fail "exit code $status"

    local actual
    actual=$(cat "$work/game/savedata.txt"; echo x)
    [ "${actual%x}" = "$expected" ] || fail "savedata.txt holds: ${actual%x}"
}

find_window() {
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window opened"
    wid=$(xdotool search --name '^Nightglaze$' 2>/dev/null | head -n1)
    [ -n "$wid" ]
}
ended() { ! kill -0 "$game_pid" 2>/dev/null; }

# No settings file: the defaults are written.
run_game $'bgm 128\nse 64\ntips on\n'
[ ! -e "$game_dir/savedata.txt" ] || [ "$game_dir/savedata.txt" -ot "$work/game/nightglaze" ] ||
    fail "the game folder's own savedata.txt was written"

# The player's own settings, and a key the game does not know, come back as
# they were: written in key order, which is the order they are in here. The
# file is dated in the past first, to tell a rewrite from a save left out.
own=$'alpha 1\nbgm 200\nse 10\ntips off\n'
printf '%s' "$own" >"$work/game/savedata.txt"
touch -d '2000-01-01' "$work/game/savedata.txt"
touch -d '2001-01-01' "$work/stamp"
run_game "$own"
[ "$work/game/savedata.txt" -nt "$work/stamp" ] || fail "the settings were not saved again"

echo "PASS"
