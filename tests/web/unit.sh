#!/usr/bin/env bash
# Runs the unit tests (tests/, the suite ctest runs on the desktop) built
# with emscripten, in node: the rules' arithmetic, the archive's names, the
# settings file and the mixer as the browser's WebAssembly computes them.
#
# They are built in the browser game's own tree (build-web/game, made by
# scripts/build-web.sh), so the game's objects are not compiled again.
# GoogleTest is built with emscripten from Debian's source package and kept
# in build-web/libs/ under a key made of its version and emscripten's, as
# the game's libraries are.
#
# Usage: tests/web/unit.sh [CTEST_OPTIONS...]   (e.g. -R 'SaveData|Golden')
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$root/build-web
game=$out/game
jobs=2
if [[ ! -f $game/.libraries || ! -f $game/CMakeCache.txt ]]; then
  echo "no browser build in $game: run scripts/build-web.sh first" >&2
  exit 1
fi
# Debian's emcc finds its JavaScript modules in Debian's own folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

started=$SECONDS
step_start=$SECONDS
step_done() {
  echo "-- $1 took $((SECONDS - step_start)) s"
  step_start=$SECONDS
}

echo "== GoogleTest"
# shellcheck source=../../scripts/lib/debian-sources.sh
source "$root/scripts/lib/debian-sources.sh"
debian_sources_init "$out/apt"
gtest_source=$(debian_source_fetch googletest "$out/src")
key=$(printf 'emscripten %s\ngoogletest %s\n' "$(dpkg-query -W -f='${Version}' emscripten)" \
  "$(debian_source_version googletest)")
gtest=$out/libs/$(sha1sum <<<"$key" | cut -c1-12)
if [[ -f $gtest/.built-googletest ]]; then
  echo "built"
else
  build=$out/libbuild/googletest
  rm -rf "$build" "$gtest"
  mkdir -p "$build"
  # One thread: the browser build has none.
  { nice -n 10 emcmake cmake -S "$gtest_source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$gtest" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=ON &&
    nice -n 10 cmake --build "$build" -j"$jobs" &&
    cmake --install "$build"; } >"$build.log" 2>&1 || { tail -30 "$build.log"; exit 1; }
  echo "$key" >"$gtest/VERSIONS"
  touch "$gtest/.built-googletest"
  rm -rf "$build" "$build.log"
fi
step_done "GoogleTest"

echo "== build"
# The game's tree as scripts/build-web.sh configured it, with the tests on.
prefix=$(cat "$game/.libraries")
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$prefix/share/pkgconfig
export PKG_CONFIG_PATH=
emcmake cmake -S "$root" -B "$game" -DNIGHTGLAZE_TESTS=ON \
  -DGTest_DIR="$gtest/lib/cmake/GTest" >/dev/null
nice -n 10 cmake --build "$game" -j"$jobs" --target nightglaze_tests
step_done "build"

echo "== tests in node"
# Each test in a node process of its own, as ctest runs them on the desktop;
# they make their own folders and environment (tests/TestMain.cpp), and
# node itself runs with nothing of the caller's either. (The header fence's
# probes and the translators' files are checked by the desktop build.)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
status=0
env -i PATH="$PATH" HOME="$home" TMPDIR="$home" LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC \
  ctest --test-dir "$game" -j"$jobs" -E '^(po_check|KitBoundary[.])' --output-on-failure \
  "$@" >"$game/unit-tests.log" 2>&1 || status=$?
# The count, what was skipped and what failed; then the failures in full.
sed -n '/tests passed/,$p' "$game/unit-tests.log"
if ((status != 0)); then
  grep -B2 -A40 -E '\*\*\*(Failed|Exception|Timeout)' "$game/unit-tests.log" | head -400
fi
step_done "tests in node"
echo "-- unit.sh took $((SECONDS - started)) s"
exit "$status"
