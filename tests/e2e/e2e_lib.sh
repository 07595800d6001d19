# Shared by the end-to-end scripts that drive the real executable on a private
# X server: the tools check, a private Xvfb, a copy of the game folder, the
# game started and found by its window, polling, clicks and keys as a hand
# makes them, and screenshots read as pixels. Sourced, not run.

e2e_require_tools() {
    local tool
    for tool in Xvfb xdotool import od awk "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "skipped: $tool is not installed"
            exit 77
        fi
    done
}

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
wid=""

e2e_stop_game() {
    if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
        kill -KILL "$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
    fi
    game_pid=""
}

e2e_cleanup() {
    e2e_stop_game
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    chmod -R u+rwX "$work" 2>/dev/null
    rm -rf "$work"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*"
    if [ -n "$wid" ]; then
        timeout 10 import -window "$wid" e2e-failure.png 2>/dev/null &&
            echo "screenshot: $PWD/e2e-failure.png"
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

e2e_start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    display_ready() { [ -s "$work/display" ]; }
    wait_until 10 display_ready || fail "the X server did not start"
    export DISPLAY=":$(head -n1 "$work/display")"
}

# Starts the game in folder $1 (extra environment as further arguments, e.g.
# SDL_AUDIODRIVER=...; a leading "as-user" runs it as an unprivileged user)
# and waits for its window. With e2e_start_tries above 1, a game that ends
# before its window opens is started again, with a note saying so.
e2e_start_tries=1
e2e_start_game() {
    local folder=$1
    shift
    local prefix=()
    if [ "${1:-}" = as-user ]; then
        prefix=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        shift
    fi
    local try ended status
    for ((try = 1; try <= e2e_start_tries; ++try)); do
        (cd "$folder" && exec env SDL_AUDIODRIVER=dummy "$@" "${prefix[@]}" ./nightglaze) \
            >"$work/game.log" 2>&1 &
        game_pid=$!
        wid=""
        ended=0
        find_window() {
            if ! kill -0 "$game_pid" 2>/dev/null; then
                ended=1
                return 0
            fi
            wid=$(xdotool search --name '^Nightglaze$' 2>/dev/null | head -n1)
            [ -n "$wid" ]
        }
        wait_until 30 find_window || fail "no window titled Nightglaze"
        [ "$ended" = 0 ] && return 0
        wait "$game_pid"
        status=$?
        game_pid=""
        if ((try < e2e_start_tries)); then
            echo "note: the game ended (exit code $status) before its window opened; started again"
        fi
    done
    fail "the game ended (exit code $status) before its window opened"
}

# Waits for the game to end by itself and checks its exit code.
e2e_expect_exit() {
    local expected=${1:-0}
    ended() { ! kill -0 "$game_pid" 2>/dev/null; }
    wait_until 30 ended || fail "the game did not end"
    wait "$game_pid"
    local status=$?
    game_pid=""
    [ "$status" = "$expected" ] || fail "exit code $status, not $expected"
}

# The window's pixels in a rectangle (x y w h) as lines "r g b".
pixels() {
    timeout 10 import -window "$wid" -crop "$3x$4+$1+$2" +repage -depth 8 rgb:- 2>/dev/null |
        od -An -v -tu1 -w3
}

# The share of clearly blue pixels in a rectangle, in thousandths: the
# buttons are navy and light blue, the menu backdrop's trails grey.
blue_share() {
    pixels "$@" |
        awk '{ if ($3 - $1 > 30) n++ } END { if (NR == 0) print 0; else print int(1000 * n / NR) }'
}

# A click as a hand makes it: the game reads the button state once a frame,
# so the button stays down for a few frames.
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

# The share of light grey and white pixels (a button's label) in a
# rectangle, in thousandths. Sparks are yellow and red, so not grey.
light_share() {
    pixels "$@" |
        awk '{
            hi = $1; if ($2 > hi) hi = $2; if ($3 > hi) hi = $3
            lo = $1; if ($2 < lo) lo = $2; if ($3 < lo) lo = $3
            if (lo > 150 && hi - lo < 30) n++
        } END { if (NR == 0) print 0; else print int(1000 * n / NR) }'
}
# A button at a rectangle: mostly navy, with a light label. The play
# background is navy too, but without the label; the menu backdrop is grey.
button_at() { [ "$(blue_share "$@")" -gt 300 ] && [ "$(light_share "$@")" -gt 10 ]; }

# Screens told apart by their buttons: the title menu's endless button, the
# configuration screen's music row, and the overlay's go-on and
# configuration buttons (pause menu and game-over screen); play shows none
# of them over its navy sky.
# Two of the title menu's column, since a bright star of a frozen play frame
# behind an overlay can pass for one button.
title_button() { button_at 34 222 150 40 && button_at 34 282 150 40; }
music_row() { button_at 236 98 52 52 && button_at 358 98 52 52; }
overlay_buttons() { button_at 194 222 150 40 && button_at 386 222 150 40; }
title_shown() { title_button && ! music_row; }
config_shown() { music_row && ! title_button; }
paused_shown() { overlay_buttons && ! title_button && ! music_row; }
play_shown() {
    ! title_button && ! overlay_buttons && ! music_row && [ "$(blue_share 200 120 240 240)" -gt 500 ]
}
