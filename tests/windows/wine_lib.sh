# shellcheck shell=bash
# Shared by the scripts that try the Windows game under Wine: a private X
# server with a window manager (keys reach a Wine window only with one),
# polling, and the clean-up. Sourced, not run; the script sets WINEPREFIX.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Polls `$@` every 0.3 s until it holds or `$1` seconds have passed.
wait_until() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  while ((SECONDS < end)); do
    "$@" && return 0
    sleep 0.3
  done
  return 1
}

xvfb=
wm=
game_pid=
wine_cleanup() {
  local pid
  wineserver -k 2>/dev/null || true
  for pid in $game_pid $wm $xvfb; do
    kill "$pid" 2>/dev/null || continue
    wait_until 5 bash -c "! kill -0 $pid 2>/dev/null" || kill -KILL "$pid" 2>/dev/null
  done
  return 0
}
trap wine_cleanup EXIT

# A private X server on a free display (the server picks it and writes it
# to the descriptor), kept from resetting when its last client leaves, since
# a client that connects during a reset is refused; then twm. The screen is
# 1024x768 unless a second argument gives another size.
wine_start_display() {
  local display_file=$1/display
  : >"$display_file"
  Xvfb -displayfd 3 -screen 0 "${2:-1024x768}x24" -nolisten tcp -noreset 3>"$display_file" \
    2>"$1/xvfb.log" &
  xvfb=$!
  wait_until 20 test -s "$display_file" || fail "the X server did not start"
  DISPLAY=":$(head -n1 "$display_file")"
  export DISPLAY
  twm >/dev/null 2>&1 &
  wm=$!
}

find_window() { wid=$(xdotool search --name '^Nightglaze$' 2>/dev/null | head -n1) && [[ -n $wid ]]; }
