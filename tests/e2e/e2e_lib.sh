# shellcheck shell=bash
# Shared by the end-to-end scripts that drive the real executable on a private
# X server, and by the package check, which starts the installed game the
# same way: the tools check, a private Xvfb, a copy of the game folder, the
# game started and found by its window, polling, clicks and keys as a hand
# makes them, and screenshots read as pixels. Sourced, not run.

# The arguments of an end-to-end script: the game's executable (exe, which
# e2e_game_folder copies) and the game folder with data/ (game_dir).
e2e_arguments() {
    if [ $# -ne 2 ]; then
        echo "usage: $0 <nightglaze executable> <game folder with data/>" >&2
        exit 2
    fi
    exe=$1
    game_dir=$2
}

# Whether Xvfb, xdotool, ImageMagick's import, od, awk and the tools named
# are installed; the first one missing goes in e2e_missing.
e2e_missing=""
e2e_have_tools() {
    local tool
    for tool in Xvfb xdotool import od awk "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            e2e_missing=$tool
            return 1
        fi
    done
}
# The same, skipping the test (exit code 77) when one is missing.
e2e_require_tools() {
    if ! e2e_have_tools "$@"; then
        echo "skipped: $e2e_missing is not installed"
        exit 77
    fi
}

exe=""
game_dir=""
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
game_status=""
wid=""
# What pixels and a failure's screenshot are read from: the game's window
# ($wid) when empty, or "root" for the whole screen, bars around the
# picture and all.
e2e_capture=""
# Where a failure's screenshot is written, and what every failure says
# first (which screen size a test is at, for one).
e2e_failure_png=$PWD/e2e-failure.png
e2e_context=""

e2e_stop_game() {
    if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
        kill -KILL "$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
    fi
    game_pid=""
}

e2e_stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    xvfb_pid=""
}

e2e_cleanup() {
    e2e_stop_game
    e2e_stop_xvfb
    chmod -R u+rwX "$work" 2>/dev/null
    rm -rf "$work"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL${e2e_context:+ ($e2e_context)}: $*"
    local target=${e2e_capture:-$wid}
    if [ -n "$target" ]; then
        timeout 20 import -window "$target" "$e2e_failure_png" 2>/dev/null &&
            echo "screenshot: $e2e_failure_png"
    fi
    [ -s "$work/game.log" ] && sed 's/^/game: /' "$work/game.log" | tail -20
    exit 1
}

# Polls `$@` every 0.1 s until it holds or `timeout` seconds have passed
# (by the clock, however slow each poll is on a loaded machine).
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    while :; do
        if "$@"; then return 0; fi
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# A copy of the game folder in $1: the executable copied, data/ and data.dat
# linked (or copied, with "copy" as $3, for tests that break them).
e2e_game_folder() {
    local dest=$1 game_dir=$2 how=${3:-link}
    local src
    src=$(cd "$game_dir" && pwd)
    mkdir -p "$dest"
    cp "$exe" "$dest/nightglaze"
    if [ "$how" = copy ]; then
        cp -r "$src/data" "$dest/data"
        [ -e "$src/data.dat" ] && cp "$src/data.dat" "$dest/data.dat"
    else
        ln -s "$src/data" "$dest/data"
        [ -e "$src/data.dat" ] && ln -s "$src/data.dat" "$dest/data.dat"
    fi
    return 0
}

# Starts a private X server with a screen of $1 (WxH, 1024x768 by default)
# and points DISPLAY at it. One server at a time: e2e_stop_xvfb ends it.
# -noreset: by default an X server resets itself whenever its last client
# leaves (an xdotool poll, a killed game), and a client that connects
# during the reset is refused; a game refused so falls back to SDL's
# offscreen driver and ends with "no display to open a window on".
e2e_start_xvfb() {
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_until 10 e2e_display_ready || fail "the X server did not start"
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
}
e2e_display_ready() { [ -s "$work/display" ]; }

# Starts the game in folder $1 (extra environment as further arguments, e.g.
# SDL_AUDIODRIVER=...; a leading "as-user" runs it as an unprivileged user)
# and waits for its window. What runs there is e2e_executable: the folder's
# own copy of the game unless a script names another program (the installed
# launcher, for one).
e2e_executable=./nightglaze
# The locale the game is started under, which chooses its language: the
# game's own Japanese unless a script says otherwise.
e2e_locale=ja_JP.UTF-8
e2e_start_game() {
    local folder=$1
    shift
    local prefix=()
    if [ "${1:-}" = as-user ]; then
        prefix=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        shift
    fi
    (cd "$folder" && exec env SDL_AUDIODRIVER=dummy LC_ALL="$e2e_locale" LANGUAGE= "$@" \
        "${prefix[@]}" "$e2e_executable") \
        >"$work/game.log" 2>&1 &
    game_pid=$!
    wid=""
    e2e_game_ended=0
    wait_until 30 e2e_find_window || fail "no window titled Nightglaze"
    [ "$e2e_game_ended" = 0 ] && return 0
    wait "$game_pid"
    local status=$?
    game_pid=""
    fail "the game ended (exit code $status) before its window opened"
}
# Holds once the game's window is found (in wid) or the game has ended (then
# e2e_game_ended is 1).
e2e_find_window() {
    if ! kill -0 "$game_pid" 2>/dev/null; then
        e2e_game_ended=1
        return 0
    fi
    wid=$(xdotool search --name '^Nightglaze$' 2>/dev/null | head -n1)
    [ -n "$wid" ]
}

# Waits for the game to end by itself; its exit code goes in game_status.
e2e_wait_exit() {
    wait_until 30 e2e_game_gone || fail "the game did not end"
    wait "$game_pid"
    game_status=$?
    game_pid=""
}
e2e_game_gone() { ! kill -0 "$game_pid" 2>/dev/null; }
# The same, checking the exit code.
e2e_expect_exit() {
    local expected=${1:-0}
    e2e_wait_exit
    [ "$game_status" = "$expected" ] || fail "exit code $game_status, not $expected"
}

# The pixels of a rectangle (x y w h) of the window, or of the screen with
# e2e_capture=root, as lines "r g b".
pixels() {
    timeout 20 import -window "${e2e_capture:-$wid}" -crop "$3x$4+$1+$2" +repage -depth 8 rgb:- \
        2>/dev/null | od -An -v -tu1 -w3
}

# Where the game's 640x480 frame stands in what pixels reads: left, top,
# width and height. The whole window, unless a script letterboxes it.
frame_x=0
frame_y=0
frame_w=640
frame_h=480
# A frame pixel to the pixel at its centre where pixels reads: "x y".
frame_point() {
    echo $((frame_x + (2 * $1 + 1) * frame_w / 1280)) $((frame_y + (2 * $2 + 1) * frame_h / 960))
}
# The pixels of a rectangle of the frame (x y w h).
frame_pixels() {
    local x0 y0 x1 y1
    read -r x0 y0 < <(frame_point "$1" "$2")
    read -r x1 y1 < <(frame_point $(($1 + $3)) $(($2 + $4)))
    pixels "$x0" "$y0" $((x1 - x0)) $((y1 - y0))
}

# The shares of clearly blue pixels and of light grey and white ones in a
# rectangle of the frame, in thousandths, read from one picture: "blue
# light". The buttons are navy and light blue, the menu backdrop's trails
# grey; a button's label is light grey and white, while sparks are yellow
# and red, so not grey.
shares() {
    frame_pixels "$@" |
        awk '{
            if ($3 - $1 > 30) blue++
            hi = $1; if ($2 > hi) hi = $2; if ($3 > hi) hi = $3
            lo = $1; if ($2 < lo) lo = $2; if ($3 < lo) lo = $3
            if (lo > 150 && hi - lo < 30) light++
        } END { if (NR == 0) print 0, 0; else print int(1000 * blue / NR), int(1000 * light / NR) }'
}
blue_share() {
    local blue light
    read -r blue light < <(shares "$@")
    echo "$blue"
}

# A click as a hand makes it, at a point of the window: the game reads the
# button state once a frame, so the button stays down for a few frames.
click() {
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.1
    xdotool mousedown "${3:-1}"
    sleep 0.1
    xdotool mouseup "${3:-1}"
}
press_key() {
    xdotool windowfocus --sync "$wid" 2>/dev/null
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
}
press_escape() { press_key Escape; }

# A button at a rectangle: mostly navy, with a light label. The play
# background is navy too, but without the label; the menu backdrop is grey.
# The frame is scaled smoothly: by a factor that is not whole, the labels'
# thin strokes blend with the navy until too few pixels stay light to
# count, and there the navy alone tells a button.
button_at() {
    local blue light
    read -r blue light < <(shares "$@")
    [ "$blue" -gt 300 ] && { ((frame_w % 640 != 0)) || [ "$light" -gt 10 ]; }
}

# Screens told apart by their buttons and what lies behind them: the title
# menu's column, the configuration screen's music row and tips button, and
# the overlay's three buttons (pause menu and game-over screen). The title
# menu is drawn over black, play and its overlays over the night sky, mostly
# blue however many glowing stars have gathered in the middle; the
# configuration screen over either. A glowing star can pass for a button,
# never for the title's black, and no screen is told by one button alone.
title_button() { button_at 34 222 150 40 && button_at 34 282 150 40; }
config_buttons() {
    button_at 236 98 52 52 && button_at 358 98 52 52 && button_at 302 342 130 32
}
overlay_buttons() {
    button_at 194 222 150 40 && button_at 386 222 150 40 && button_at 37 405 150 36
}
sky_shown() { [ "$(blue_share 200 120 240 240)" -gt 500 ]; }
title_shown() { title_button && ! sky_shown; }
config_shown() { config_buttons && ! title_button; }
paused_shown() { overlay_buttons && sky_shown && ! config_buttons; }
play_shown() { ! overlay_buttons && sky_shown; }
