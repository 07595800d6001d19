#!/usr/bin/env bash
# The browser build's figures in Debian's chromium (not a test: nothing is
# asserted): the module's and the data's sizes raw and gzip-compressed, a
# cold load from navigation to the first title frame with the bytes
# transferred, and the work of the title's and of play's frames (p50, p99).
# With the browser build's folder there (scripts/build-web.sh), the heaviest
# play frame, every star on screen, is measured too, in a page of its own,
# and headless in node with and without asyncify (bench/web/frame_work.cpp).
# Usage: bench/web/run.sh [SITE_DIR] [PLAY_SECONDS]
# BENCH_W and BENCH_H set the page's size (1280x960 by default).
# CHROMIUM_FLAGS replaces the default "--disable-gpu" (e.g. "" to let chromium
# choose its own WebGL).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
site=$(realpath "${1:-$root/build-web/site}")
seconds=${2:-10}
node_dir=$root/build-web/node

# shellcheck source=../../tests/web/node-modules.sh
source "$root/tests/web/node-modules.sh"
install_node_modules "$node_dir"
cp "$here/web_bench.mjs" "$root/tests/web/site_server.mjs" "$node_dir/"
every_star=()
game=$root/build-web/game
if [[ -f $game/build.ninja ]]; then
  NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} cmake --build "$game" \
    --target nightglaze_bench_site nightglaze_frame_work nightglaze_frame_work_plain >/dev/null
  every_star=("$game/bench-site/site")
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
env -i PATH="$PATH" HOME="$home" LANG=C.UTF-8 TZ=UTC \
  BENCH_W="${BENCH_W:-1280}" BENCH_H="${BENCH_H:-960}" CHROMIUM_FLAGS="${CHROMIUM_FLAGS---disable-gpu}" \
  node "$node_dir/web_bench.mjs" "$site" "$seconds" "${every_star[@]}"

# What asyncify, which lets the scenes' frame loops block, costs against a
# main loop stepping a frame at a time: the same heaviest frame headless in
# node, built with it and without it, from the game folder whose data the
# site ships.
if ((${#every_star[@]})); then
  data=$(sed -n 's/^NIGHTGLAZE_WEB_DATA_DIR:PATH=//p' "$game/CMakeCache.txt")
  for variant in frame_work frame_work_plain; do
    wasm=$game/bench-site/node/nightglaze_$variant.wasm
    printf '%-18s %s bytes, %s gzip -9: ' "$variant" "$(stat -c %s "$wasm")" \
      "$(gzip -9c "$wasm" | wc -c)"
    (cd "$data" && env -i PATH="$PATH" HOME="$home" LANG=C.UTF-8 TZ=UTC \
      node "$game/bench-site/node/nightglaze_$variant.js" | tail -1)
  done
fi
