#!/usr/bin/env bash
# One table of hostile and broken inputs, each tried against the real
# executable in a real X window: the game starts, a click opens the endless
# game, it runs for a while, Escape pauses it, the pause menu's exit leads
# to the title menu and Escape there ends the game with 0. The settings file
# must come out as the row expects: never lost. Then the game is killed
# (SIGKILL) at random moments during its exit, where it saves: the file is
# always the old or the new settings, never torn or missing.
#
# Rows whose damage hides the menu's pictures are driven blind (the same
# clicks and keys, paced by time); the others wait for each screen.
# Usage: faults_e2e.sh <nightglaze executable> <game folder with data/>
set -u

# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/e2e_lib.sh"
e2e_arguments "$@"
e2e_require_tools

settings=$'bgm 77\nse 9\ntips off\n'
e2e_start_xvfb

# The rows that run as an unprivileged user (so that file permissions can
# make the game fail) cannot enter the build's folders when a folder above
# the checkout is private, as a clone in root's home or in a folder made by
# mktemp is. They get a folder of their own under the system's temporary
# folder: their game folders, a font configuration with copies of the fonts
# it names, and a home, temporary and runtime folders owned by that user.
as_user=""
as_user_why="root, and no unprivileged user to run as"
user_root=""
user_env=()
run_as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
prepare_user_root() {
    command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 || return 1
    as_user_why="no folder under the system's temporary folder that nobody can enter"
    user_root=$(mktemp -d /tmp/nightglaze-e2e.XXXXXX) || return 1
    chmod 755 "$user_root"
    mkdir -p "$user_root/fonts" "$user_root/home" "$user_root/tmp" "$user_root/run" \
        "$user_root/fontcache"
    local dir
    if [ -n "${FONTCONFIG_FILE:-}" ]; then
        as_user_why="the fonts named by $FONTCONFIG_FILE could not be copied"
        for dir in $(sed -n 's:.*<dir>\(.*\)</dir>.*:\1:p' "$FONTCONFIG_FILE"); do
            cp -rL "$dir/." "$user_root/fonts/" || return 1
        done
    fi
    printf '%s\n' '<?xml version="1.0"?>' \
        '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">' '<fontconfig>' \
        "  <dir>$user_root/fonts</dir>" "  <cachedir>$user_root/fontcache</cachedir>" \
        '</fontconfig>' >"$user_root/fonts.conf"
    chmod -R a+rX "$user_root"
    chown nobody:nogroup "$user_root/home" "$user_root/tmp" "$user_root/run" \
        "$user_root/fontcache"
    chmod 700 "$user_root/run"
    user_env=(FONTCONFIG_FILE="$user_root/fonts.conf" HOME="$user_root/home"
        XDG_CONFIG_HOME="$user_root/home/.config" XDG_DATA_HOME="$user_root/home/.local/share"
        XDG_CACHE_HOME="$user_root/home/.cache" XDG_RUNTIME_DIR="$user_root/run"
        TMPDIR="$user_root/tmp")
    as_user_why="nobody cannot read $user_root/fonts.conf"
    run_as_user test -r "$user_root/fonts.conf" || return 1
}
if [ "$(id -u)" = 0 ]; then
    prepare_user_root && as_user=as-user
fi
trap 'rm -rf "$user_root"; e2e_cleanup' EXIT

# --- The rows: name | how the folder is broken | driven by sight or blind ---
# Each break_* function gets the game folder as $1 (a copy of data/ and
# data.dat) and may write the expected settings into $2.
break_empty_save() { : >"$1/savedata.txt"; printf 'bgm 128\nse 64\ntips on\n' >"$2"; }
break_binary_save() {
    { printf 'bgm 77\nse 9\ntips off\n'; head -c 4096 /dev/urandom | tr -d ' \t\n\v\f\r'; } \
        >"$1/savedata.txt"
    echo "contains" >"$2"
}
break_long_save() {
    { printf '%s' "$settings"; head -c 100000000 /dev/zero | tr '\0' 'a'; } >"$1/savedata.txt"
    printf '%s' "$settings" >"$2"
}
break_folder_save() { rm -f "$1/savedata.txt"; mkdir "$1/savedata.txt"; echo "folder" >"$2"; }
break_unreadable_save() { printf '%s' "$settings" >"$1/savedata.txt"; chmod 000 "$1/savedata.txt"; }
break_volumes_save() {
    printf 'bgm 99999999999\nse -5\ntips on\n' >"$1/savedata.txt"
    cp "$1/savedata.txt" "$2"
}
break_readonly_folder() { chmod a-w "$1"; }
break_no_data_folder() { rm -rf "$1/data"; }
break_no_data_at_all() { rm -rf "$1/data" "$1/data.dat"; }
break_picture_missing() { rm -f "$1/data.dat" "$1/data/star.png"; }
break_sound_missing() { rm -f "$1/data.dat" "$1/data/hoshi01.wav"; }
break_png_truncated() {
    rm -f "$1/data.dat"
    truncate -s 300 "$1/data/blackhole.png"
}
break_wav_not_wav() {
    rm -f "$1/data.dat"
    echo "this is not a sound" >"$1/data/theme.wav"
}
break_archive_truncated() {
    [ -e "$1/data.dat" ] || return 0
    truncate -s $(($(stat -c %s "$1/data.dat") / 2)) "$1/data.dat"
}
break_archive_damaged() {
    [ -e "$1/data.dat" ] || return 0
    local size
    size=$(stat -c %s "$1/data.dat")
    for _ in $(seq 1 40); do
        printf "\\x$(printf %02x $((RANDOM % 256)))" |
            dd of="$1/data.dat" bs=1 seek=$(((RANDOM * 32768 + RANDOM) % size)) conv=notrunc status=none
    done
}
break_no_audio() { :; }
break_font_missing() { rm -f "$1"/data/*.ttf; }
break_nothing() { :; }

# name | break function | sight or blind | runs as (root: user) | extra environment
rows="\
empty savedata.txt|break_empty_save|sight||
binary savedata.txt|break_binary_save|sight||
100 MB savedata.txt|break_long_save|sight||
savedata.txt is a folder|break_folder_save|sight||
unreadable savedata.txt|break_unreadable_save|sight|user|
huge and negative volumes|break_volumes_save|sight||
game folder read-only|break_readonly_folder|sight|user|
data folder missing (data.dat serves)|break_no_data_folder|sight||
data folder and data.dat missing|break_no_data_at_all|blind||
a picture missing|break_picture_missing|sight||
a sound missing|break_sound_missing|sight||
a PNG truncated|break_png_truncated|sight||
a WAV that is not a WAV|break_wav_not_wav|sight||
data.dat truncated|break_archive_truncated|blind||
data.dat damaged at random places|break_archive_damaged|blind||
no audio device|break_no_audio|sight||SDL_AUDIODRIVER=nightglaze-no-such-driver
the font missing|break_font_missing|sight||"

# Plays one game as the header says; by sight waits for each screen.
drive() {
    local how=$1
    if [ "$how" = sight ]; then
        wait_until 20 title_shown || fail "$row: the title menu did not show"
        click 100 240
        xdotool mousemove --window "$wid" 600 60  # the sight, away from the buttons
        wait_until 20 play_shown || fail "$row: the endless game did not open"
        sleep 1  # some frames of play
        press_escape
        wait_until 10 paused_shown || fail "$row: Escape did not pause"
        click 100 420
        wait_until 20 title_shown || fail "$row: the pause menu's exit did not lead to the title"
        press_escape
    else
        sleep 3
        click 100 240
        sleep 3
        press_escape
        sleep 1
        click 100 420
        sleep 3
        press_escape
    fi
}

count=0
while IFS='|' read -r row breaker how runs_as extra_env; do
    [ -n "$row" ] || continue
    folder="$work/row$count"
    [ "$runs_as" = user ] && [ -n "$as_user" ] && folder="$user_root/row$count"
    count=$((count + 1))
    e2e_game_folder "$folder" "$game_dir" copy
    printf '%s' "$settings" >"$folder/savedata.txt"
    expect="$work/expect$count"
    printf '%s' "$settings" >"$expect"
    user_arg=()
    if [ "$runs_as" = user ]; then
        if [ "$(id -u)" = 0 ]; then
            if [ -z "$as_user" ]; then
                echo "skipped row: $row ($as_user_why)"
                continue
            fi
            user_arg=(as-user "${user_env[@]}")
            chmod -R a+rwX "$folder"
        fi
    fi
    "$breaker" "$folder" "$expect"
    env_args=()
    [ -n "$extra_env" ] && env_args=("$extra_env")
    e2e_start_game "$folder" "${user_arg[@]}" "${env_args[@]}"
    drive "$how"
    e2e_expect_exit 0
    case "$(cat "$expect")" in
        folder) [ -d "$folder/savedata.txt" ] || fail "$row: the folder savedata.txt is gone" ;;
        contains)
            for line in 'bgm 77' 'se 9' 'tips off'; do
                grep -qx "$line" "$folder/savedata.txt" || fail "$row: '$line' was lost"
            done
            ;;
        *)
            chmod u+r "$folder/savedata.txt" 2>/dev/null
            cmp -s "$expect" "$folder/savedata.txt" ||
                fail "$row: savedata.txt holds: $(head -c 200 "$folder/savedata.txt")"
            ;;
    esac
    chmod -R u+rwX "$folder"
    rm -rf "$folder"
    echo "ok: $row"
done <<<"$rows"

# --- Killed during its exit ---------------------------------------------------
# The old file is one line, which any save rewrites as three: so a kill
# before the save leaves the old text, after it the new, and anything else
# is a torn file.
old='se 9 bgm 77 tips off'
new=$'bgm 77\nse 9\ntips off\n'
folder="$work/kill"
e2e_game_folder "$folder" "$game_dir"
for round in $(seq 1 8); do
    printf '%s' "$old" >"$folder/savedata.txt"
    e2e_start_game "$folder"
    wait_until 20 title_shown || fail "kill round $round: the title menu did not show"
    xdotool windowfocus --sync "$wid" 2>/dev/null
    xdotool keydown Escape
    sleep "0.0$((RANDOM % 10))$((RANDOM % 10))"
    kill -KILL "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    game_pid=""
    xdotool keyup Escape
    now=$(cat "$folder/savedata.txt"; echo x)
    now=${now%x}
    [ "$now" = "$old" ] || [ "$now" = "$new" ] || fail "kill round $round left: $now"
done
echo "ok: killed during its exit 8 times, savedata.txt always whole"
echo "PASS"
