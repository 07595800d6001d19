#!/usr/bin/env bash
# Drives the browser build (build-web/site/, made by scripts/build-web.sh) in
# Debian's chromium through playwright-core, installed from the pinned lock
# file into build-web/node/.
# Usage: tests/web/run.sh [SITE_DIR] [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
site=${1:-$root/build-web/site}
out=${2:-$root/build-web/browser-test}
node_dir=$root/build-web/node

started=$SECONDS
if [[ ! -f "$node_dir/.installed" ]] || ! cmp -s "$here/package-lock.json" "$node_dir/package-lock.json"; then
  rm -rf "$node_dir"
  mkdir -p "$node_dir"
  cp "$here/package.json" "$here/package-lock.json" "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
  touch "$node_dir/.installed"
  echo "-- playwright-core installed in $((SECONDS - started)) s"
fi
cp "$here/browser_test.mjs" "$node_dir/"
rm -rf "$out"
# Its own home, locale and time zone: nothing of the caller's reaches the
# browser.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
started=$SECONDS
status=0
env -i PATH="$PATH" HOME="$home" LANG=C.UTF-8 TZ=UTC \
  node "$node_dir/browser_test.mjs" "$site" "$out" || status=$?
echo "-- the browser test took $((SECONDS - started)) s"
exit "$status"
