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

# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/e2e_lib.sh"
e2e_arguments "$@"
e2e_require_tools convert

sizes=(640x480 1280x960 1920x1080 3840x2160)
e2e_game_folder "$work/game" "$game_dir"
# Pixels are read from the whole screen, bars and all; the window covers it.
e2e_capture=root

# The frame's letterbox on a W x H screen, as the game places it.
letterbox() {
    awk -v W="$1" -v H="$2" 'function round(v) { return int(v + 0.5) }
        BEGIN { s = W / 640; if (H / 480 < s) s = H / 480
                w = round(640 * s); h = round(480 * s)
                print int((W - w) / 2), int((H - h) / 2), w, h }'
}

for size in "${sizes[@]}"; do
    e2e_context=$size
    e2e_failure_png=$PWD/failure-$size.png
    W=${size%x*}
    H=${size#*x}
    # An X server of this size. (SDL opens its windows on an X display's
    # first screen, so each size needs a server of its own.)
    e2e_start_xvfb "$size"
    rm -f "$work/game/savedata.txt"
    e2e_start_game "$work/game"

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
    # The screens are told in frame pixels, placed in the letterbox.
    read -r frame_x frame_y frame_w frame_h < <(letterbox "$W" "$H")

    wait_until 20 title_shown || fail "the title menu did not show"
    sleep 0.5
    timeout 30 import -window root "sizes-$size.png" 2>/dev/null || fail "no screenshot"

    # The bars are black.
    if [ "$frame_x" -gt 0 ]; then
        bar=$(pixels 0 0 "$frame_x" "$H" | awk '$1 + $2 + $3 > 0 { n++ } END { print n + 0 }')
        [ "$bar" = 0 ] || fail "$bar pixels of the left bar are not black"
        bar=$(pixels $((frame_x + frame_w)) 0 $((W - frame_x - frame_w)) "$H" |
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

    # A click on the configuration button (frame 32..192, 340..388). The
    # window stands at the screen's corner, so its points are the screen's.
    read -r cx cy < <(frame_point 100 360)
    click "$cx" "$cy"
    wait_until 15 config_shown || fail "a click at ($cx, $cy) did not open the configuration"
    # The way back and out is the other end-to-end test's business.
    e2e_stop_game
    e2e_stop_xvfb
    echo "ok: $size (picture at ${frame_w}x${frame_h}+${frame_x}+${frame_y}, click at $cx,$cy)"
done
echo "PASS"
