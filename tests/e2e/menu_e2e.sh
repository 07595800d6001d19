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

# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/e2e_lib.sh"
e2e_arguments "$@"
e2e_require_tools

e2e_game_folder "$work/game" "$game_dir"

# --- No display: the kit cannot start --------------------------------------------
# The entry answers -1 (exit status 255) and writes no settings.
(cd "$work/game" && DISPLAY='' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 20 ./nightglaze) \
    >"$work/nodisplay.log" 2>&1
status=$?
[ "$status" = 255 ] || fail "without a display the game ended with $status, not 255"
[ ! -e "$work/game/savedata.txt" ] || fail "a game that could not start wrote savedata.txt"

# --- A private X server ------------------------------------------------------
e2e_start_xvfb

# --- The game ------------------------------------------------------------------
# One run: the title menu, the configuration screen opened by a click and left
# with Escape without touching anything, then Escape on the title menu. Checks
# the exit code and that "savedata.txt" then holds `$1` exactly.
run_game() {
    local expected=$1
    e2e_start_game "$work/game"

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
    e2e_expect_exit 0

    local actual
    actual=$(cat "$work/game/savedata.txt"; echo x)
    [ "${actual%x}" = "$expected" ] || fail "savedata.txt holds: ${actual%x}"
}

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
