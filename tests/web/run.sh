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

# shellcheck source=node-modules.sh
source "$here/node-modules.sh"
install_node_modules "$node_dir"
cp "$here/browser_test.mjs" "$here/offline_test.mjs" "$here/site_server.mjs" "$node_dir/"
rm -rf "$out"
# Its own home, locale and time zone: nothing of the caller's reaches the
# browser.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
started=$SECONDS
status=0
env -i PATH="$PATH" HOME="$home" LANG=C.UTF-8 TZ=UTC \
  node "$node_dir/browser_test.mjs" "$site" "$out" || status=$?
# The site kept for visits without the network, and its caches damaged.
env -i PATH="$PATH" HOME="$home" LANG=C.UTF-8 TZ=UTC \
  node "$node_dir/offline_test.mjs" "$site" "$out" || status=$?
echo "-- the browser test took $((SECONDS - started)) s"
exit "$status"
