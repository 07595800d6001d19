#!/usr/bin/env bash
# Plays a real endless game in a real X window as a person would: opens the
# endless game from the title menu, finds the stars on the screen, moves the
# sight over them until it turns blue and places a wave of holes there, waits
# for the score to rise above 0, pauses with Escape and goes on, opens the
# configuration screen from the pause menu and raises the music volume, leaves
# to the title menu, exits, and finds the new volume in "savedata.txt".
#
# Usage: play_e2e.sh <nightglaze executable> <game folder with data/>
# Runs from a temporary copy of the game folder. Exit code 77: tools missing.
set -u

# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/e2e_lib.sh"
e2e_arguments "$@"
e2e_require_tools

e2e_game_folder "$work/game" "$game_dir"
printf 'bgm 100\nse 64\ntips on\n' >"$work/game/savedata.txt"
e2e_start_xvfb
e2e_start_game "$work/game"

wait_until 20 title_shown || fail "the title menu did not show"
click 100 240
# The sight follows the pointer: away from the buttons it would hide.
xdotool mousemove --window "$wid" 600 60
wait_until 20 play_shown || fail "the endless game did not open from the title menu"

# Where the sight is now, so that it is not taken for a star.
sight_x=600
sight_y=60
xdotool mousemove --window "$wid" "$sight_x" "$sight_y"

# The stars on the screen, one "x y" line each, brightest first: clusters of
# bright pixels in the sky circle, away from the sight. Twinkling dots are
# single pixels, so a cell needs two bright pixels to count.
find_stars() {
    pixels 0 0 640 480 |
        awk -v sx="$sight_x" -v sy="$sight_y" '
        {
            i = NR - 1; x = i % 640; y = int(i / 640)
            if ($1 + $2 + $3 < 560) next
            dx = x - 319; dy = y - 239
            if (dx * dx + dy * dy > 228 * 228 || y > 420) next
            if ((x - sx) ^ 2 + (y - sy) ^ 2 < 100 * 100) next
            c = int(x / 6) "," int(y / 6)
            n[c]++; tx[c] += x; ty[c] += y
        }
        END { for (c in n) if (n[c] >= 2) print n[c], int(tx[c] / n[c]), int(ty[c] / n[c]) }' |
        sort -rn | awk '
        {
            for (j = 0; j < k; j++) if (($2 - px[j]) ^ 2 + ($3 - py[j]) ^ 2 < 20 * 20) next
            px[k] = $2; py[k] = $3; k++; print $2, $3
        }'
}

# The sight turns blue when a star is inside the aim: count its light blue
# pixels around the cursor (the plain sight is near white, the sky navy).
sighted() {
    pixels $((sight_x - 90)) $((sight_y - 90)) 180 180 |
        awk '{ if ($1 < 140 && $2 > 120 && $3 > 200) n++ } END { exit !(n > 150) }'
}

# The score is drawn in white at the top right; a change there from the
# picture of 0 means the score rose (it never falls). Only while play is on
# the screen: the game-over screen blurs the same corner.
score_picture() { pixels 520 38 120 20 | awk '{ if ($1 > 200 && $2 > 200) printf "%d,", NR }'; }
score_zero=$(score_picture)
[ -n "$score_zero" ] || fail "no score is drawn"
score_rose() { [ "$(score_picture)" != "$score_zero" ] && play_shown; }

stars=""
have_stars() {
    stars=$(find_stars)
    [ "$(printf '%s\n' "$stars" | grep -c .)" -ge 3 ]
}

scored=0
waves=0
while [ "$waves" -lt 8 ]; do
    waves=$((waves + 1))
    # Each wave brings the stars nearer, and a slow hand on a busy machine
    # can let one come all the way: that game is over, and Escape on its
    # screen, which has the pause menu's buttons, starts a new one, with the
    # score at 0 again.
    if paused_shown; then
        echo "the game ended before the score rose; a new one"
        press_escape
        wait_until 10 play_shown || fail "Escape on the game-over screen did not start a new game"
    fi
    wait_until 20 have_stars || fail "no stars found on the screen"
    placed=0
    seen_blue=0
    while read -r x y; do
        [ "$placed" -lt 3 ] || break
        sight_x=$x
        sight_y=$y
        xdotool mousemove --window "$wid" "$x" "$y"
        # Stars begin far away: hold the right button to push the aim deeper
        # until the sight turns blue.
        if ! wait_until 1 sighted; then
            xdotool mousedown 3
            wait_until 3 sighted
            xdotool mouseup 3
        fi
        if sighted; then
            seen_blue=1
            click "$x" "$y"
            placed=$((placed + 1))
        fi
    done <<<"$stars"
    # A wave needs its three holes: the rest go anywhere.
    while [ "$placed" -lt 3 ]; do
        click 320 240
        placed=$((placed + 1))
    done
    sight_x=600
    sight_y=60
    xdotool mousemove --window "$wid" "$sight_x" "$sight_y"
    if [ "$seen_blue" = 1 ] && wait_until 15 score_rose; then
        scored=1
        break
    fi
done
[ "$scored" = 1 ] || fail "the score never rose above 0"
echo "the score rose in wave $waves"

# Pause and go on.
press_escape
wait_until 10 paused_shown || fail "Escape did not open the pause menu"
press_escape
wait_until 10 play_shown || fail "Escape did not close the pause menu"

# Pause again, then the configuration screen: three clicks on music plus.
press_escape
wait_until 10 paused_shown || fail "Escape did not open the pause menu again"
click 460 240
wait_until 10 config_shown || fail "the configuration screen did not open from the pause menu"
for _ in 1 2 3; do
    click 366 106
    sleep 0.2
done
press_escape
wait_until 10 paused_shown || fail "Escape did not lead back to the pause menu"

# Exit to the title menu, and from there out of the game.
click 100 420
wait_until 20 title_shown || fail "the pause menu's exit did not lead to the title menu"
press_escape
e2e_expect_exit 0

expected=$'bgm 103\nse 64\ntips on\n'
actual=$(cat "$work/game/savedata.txt"; echo x)
[ "${actual%x}" = "$expected" ] || fail "savedata.txt holds: ${actual%x}"
echo "PASS"
