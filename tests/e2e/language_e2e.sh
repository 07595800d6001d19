#!/usr/bin/env bash
# The game in the player's language, in a real X window: started under a
# Japanese and then an English locale, the title menu's buttons carry
# different lettering (each language's own label pictures), and in each
# language a whole visit of the configuration screen works: opened by a
# click, the music turned up by one, left with Escape, the program ended with
# Escape, and the change found in "savedata.txt".
#
# Usage: language_e2e.sh <nightglaze executable> <game folder with data/>
# Exit code 77 means the tools are missing.
set -u

# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/e2e_lib.sh"
e2e_arguments "$@"
e2e_require_tools paste

e2e_game_folder "$work/game" "$game_dir"
e2e_start_xvfb

# Which pixels of the title menu's four labels are lettering: one character
# a pixel, 1 for the light grey and white of a label, 0 for the rest.
label_mask() {
    frame_pixels 77 222 104 224 |
        awk '{
            hi = $1; if ($2 > hi) hi = $2; if ($3 > hi) hi = $3
            lo = $1; if ($2 < lo) lo = $2; if ($3 < lo) lo = $3
            print (lo > 150 && hi - lo < 30) ? 1 : 0
        }'
}
# How many pixels two masks disagree on.
mask_difference() {
    paste -d ' ' "$1" "$2" | awk '$1 != $2 { n++ } END { print n + 0 }'
}

visit() {
    local language=$1
    e2e_context="$language"
    rm -f "$work/game/savedata.txt"
    e2e_start_game "$work/game"
    xdotool mousemove --window "$wid" 600 20
    wait_until 10 title_shown || fail "the title menu did not show"
    # Twice, a moment apart: what the moving backdrop behind the glass changes.
    label_mask >"$work/labels-$language-1"
    sleep 0.5
    label_mask >"$work/labels-$language-2"

    # The configuration button sits at (32, 340), the music's plus at
    # (356, 96).
    click 100 360
    wait_until 10 config_shown || fail "the configuration screen did not open"
    click 384 124
    xdotool mousemove --window "$wid" 600 20
    press_escape
    wait_until 10 title_shown || fail "Escape did not lead back to the title menu"
    press_escape
    e2e_expect_exit 0
    local saved
    saved=$(cat "$work/game/savedata.txt")
    [ "$saved" = $'bgm 129\nse 64\ntips on' ] || fail "savedata.txt holds: $saved"
}

e2e_locale=ja_JP.UTF-8
visit ja
e2e_locale=en_US.UTF-8
visit en

e2e_context=""
lettering=$(grep -c 1 "$work/labels-ja-1")
((lettering > 300)) || fail "only $lettering pixels of lettering on the Japanese buttons"
same_ja=$(mask_difference "$work/labels-ja-1" "$work/labels-ja-2")
same_en=$(mask_difference "$work/labels-en-1" "$work/labels-en-2")
across=$(mask_difference "$work/labels-ja-1" "$work/labels-en-1")
echo "lettering pixels that differ: Japanese twice $same_ja, English twice $same_en, across $across"
((across > 4 * (same_ja + same_en) + 200)) ||
    fail "the English labels are not told apart from the Japanese ($across pixels differ)"

echo "PASS"
