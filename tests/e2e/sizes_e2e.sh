#!/usr/bin/env bash
# The game covering X screens of 640x480, 1280x960, 1920x1080 and
# 3840x2160: the picture is letterboxed with black bars, crisp (at exactly
# twice the frame's size every frame pixel is a 2x2 block of one colour), and
# a click on the configuration button lands on it at every size. The
# screenshots are kept in the test's folder (sizes-WxH.png).
#
# Usage: sizes_e2e.sh <nightglaze executable> <game folder with data/>
# Exit code 77 means the tools are missing.
set -u

exe=$1
game_dir=$2

for tool in Xvfb xdotool import convert od awk; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

sizes=(640x480 1280x960 1920x1080 3840x2160)
work=$(mktemp -d)
size=start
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
    echo "FAIL ($size): $*"
    timeout 20 import -window root "failure-$size.png" 2>/dev/null &&
        echo "screenshot: $PWD/failure-$size.png"
    exit 1
}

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

mkdir "$work/game"
cp "$exe" "$work/game/nightglaze"
ln -s "$(cd "$game_dir" && pwd)/data" "$work/game/data"
if [ -e "$game_dir/data.dat" ]; then
    ln -s "$(cd "$game_dir" && pwd)/data.dat" "$work/game/data.dat"
fi

# The frame's letterbox on a W x H screen, as the game places it.
letterbox() {
    awk -v W="$1" -v H="$2" 'function round(v) { return int(v + 0.5) }
        BEGIN { s = W / 640; if (H / 480 < s) s = H / 480
                w = round(640 * s); h = round(480 * s)
                print int((W - w) / 2), int((H - h) / 2), w, h }'
}
# A frame pixel to the screen position at its centre.
to_screen() {
    awk -v fx="$1" -v fy="$2" -v x="$rx" -v y="$ry" -v w="$rw" -v h="$rh" \
        'BEGIN { print int(x + (fx + 0.5) * w / 640), int(y + (fy + 0.5) * h / 480) }'
}
# Pixels of a rectangle of the screen, one "r g b" line each.
pixels() {
    timeout 20 import -window root -crop "$3x$4+$1+$2" +repage -depth 8 rgb:- 2>/dev/null |
        od -An -v -tu1 -w3
}
# The share of clearly blue pixels in a frame rectangle, in thousandths.
blue_share() {
    read -r x0 y0 < <(to_screen "$1" "$2")
    read -r x1 y1 < <(to_screen $(($1 + $3)) $(($2 + $4)))
    pixels "$x0" "$y0" $((x1 - x0)) $((y1 - y0)) |
        awk '{ if ($3 - $1 > 30) n++ } END { if (NR == 0) print 0; else print int(1000 * n / NR) }'
}
title_button() { [ "$(blue_share 34 222 150 40)" -gt 300 ]; }
music_row() { [ "$(blue_share 236 98 170 50)" -gt 300 ]; }
title_shown() { title_button && ! music_row; }
config_shown() { music_row && ! title_button; }

for size in "${sizes[@]}"; do
    W=${size%x*}
    H=${size#*x}
    # An X server of this size. (SDL opens its windows on an X display's
    # first screen, so each size needs a server of its own.)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display-$size" \
        2>"$work/xvfb-$size.log" &
    xvfb_pid=$!
    display_ready() { [ -s "$work/display-$size" ]; }
    wait_until 10 display_ready || fail "the X server did not start"
    export DISPLAY=":$(head -n1 "$work/display-$size")"
    rm -f "$work/game/savedata.txt"
    (cd "$work/game" && SDL_AUDIODRIVER=dummy exec ./nightglaze) >"$work/game-$size.log" 2>&1 &
    game_pid=$!
    find_window() {
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window opened"
        wid=$(xdotool search --name '^Nightglaze$' 2>/dev/null | head -n1)
        [ -n "$wid" ]
    }
    wait_until 20 find_window || fail "no window titled Nightglaze"

    # The window covers the screen. (Full screen proper needs a window
    # manager, which Xvfb has not; to the game the two are the same: a
    # window of the screen's size.) SDL may make the window anew when it
    # sets up its renderer, so the newest window is the one, and it is sized
    # until it keeps the size.
    full_screen() {
        wid=$(xdotool search --name '^Nightglaze$' 2>/dev/null | tail -n1)
        [ -n "$wid" ] || return 1
        eval "$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)"
        [ "${WIDTH:-}" = "$W" ] && [ "${HEIGHT:-}" = "$H" ] && [ "${X:-}" = 0 ] && [ "${Y:-}" = 0 ] &&
            return 0
        xdotool windowmove "$wid" 0 0 windowsize "$wid" "$W" "$H" 2>/dev/null
        return 1
    }
    wait_until 15 full_screen || fail "the window is ${WIDTH:-?}x${HEIGHT:-?}, not full screen"
    read -r rx ry rw rh < <(letterbox "$W" "$H")

    wait_until 20 title_shown || fail "the title menu did not show"
    sleep 0.5
    timeout 30 import -window root "sizes-$size.png" 2>/dev/null || fail "no screenshot"

    # The bars are black.
    if [ "$rx" -gt 0 ]; then
        bar=$(pixels 0 0 "$rx" "$H" | awk '$1 + $2 + $3 > 0 { n++ } END { print n + 0 }')
        [ "$bar" = 0 ] || fail "$bar pixels of the left bar are not black"
        bar=$(pixels $((rx + rw)) 0 $((W - rx - rw)) "$H" |
            awk '$1 + $2 + $3 > 0 { n++ } END { print n + 0 }')
        [ "$bar" = 0 ] || fail "$bar pixels of the right bar are not black"
    fi
    # At exactly twice the size, no pixel is mixed with its neighbour: every
    # 2x2 block of the title menu's buttons is one colour.
    if [ "$size" = 1280x960 ]; then
        mixed=$(convert "sizes-$size.png" -crop 320x240+64+440 +repage -depth 8 rgb:- |
            od -An -v -tu1 -w3 |
            awk -v w=320 '{ p[NR - 1] = $0 }
                END { for (y = 0; y < 240; y += 2) for (x = 0; x < w; x += 2) {
                        i = y * w + x
                        if (p[i] != p[i + 1] || p[i] != p[i + w] || p[i] != p[i + w + 1]) n++ }
                      print n + 0 }')
        [ "$mixed" = 0 ] || fail "$mixed 2x2 blocks mix colours: the picture is smoothed"
    fi

    # A click on the configuration button (frame 32..192, 340..388).
    read -r cx cy < <(to_screen 100 360)
    xdotool mousemove "$cx" "$cy"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
    wait_until 15 config_shown || fail "a click at ($cx, $cy) did not open the configuration"
    # The way back and out is the other end-to-end test's business.
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null
    game_pid=""
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    echo "ok: $size (picture at ${rw}x${rh}+${rx}+${ry}, click at $cx,$cy)"
done
echo "PASS"
