#!/usr/bin/env bash
# Makes the Debian package in a build folder and checks it as a player's
# machine and a packager would: its control data and dependencies, its
# files, the desktop entry and AppStream metadata under the validators,
# lintian (when installed), and the launcher unpacked into a scratch root:
# --help and --version, a clear message when the data is missing, a folder of
# the user's own, and the title menu on a private X server, in a window of
# the class the desktop entry names.
#
# Usage: packaging/check_deb.sh [build folder, default build]
set -u
# Nothing of the caller's environment reaches the checks or the game (locale,
# fonts, SDL and XDG settings, a display): the script runs again with only
# the search path, the C locale and UTC, and sets HOME and XDG_DATA_HOME
# itself wherever the launcher or the game is run.
if [ -z "${NIGHTGLAZE_CHECK_DEB_CLEAN:-}" ]; then
    exec env -i NIGHTGLAZE_CHECK_DEB_CLEAN=1 PATH="$PATH" LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC \
        HOME=/nonexistent bash "$0" "$@"
fi
cd "$(dirname "$0")/.." || exit 1
build=${1:-build}

failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "  ok: $what"
    else
        echo "  FAIL: $what"
        failures=$((failures + 1))
    fi
}

not() { ! "$@"; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "FAIL: $build is not a configured build folder"; exit 1; }

echo "-- making the package"
rm -f "$build"/nightglaze_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$build"/nightglaze_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { echo "FAIL: cpack made no .deb"; exit 1; }
echo "  $deb ($(du -k "$deb" | cut -f1) KiB)"

# The scratch folder ($work), its removal at the exit, and the installed
# game started on a private X server as the end-to-end tests start theirs.
# shellcheck source-path=SCRIPTDIR/..
. tests/e2e/e2e_lib.sh

echo "-- control data"
dpkg-deb -I "$deb" >"$work/info"
sed -n '/Package:/,$p' "$work/info"
field() { sed -n "s/^ $1: //p" "$work/info"; }
check "package name" [ "$(field Package)" = nightglaze ]
check "version $version from the project" [ "$(field Version)" = "$version" ]
check "section games" [ "$(field Section)" = games ]
depends=$(field Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libfreetype6 libfontconfig1 libpixman-1-0 \
  libvorbisfile3 libogg0; do
    check "depends on $lib (with a version from its shlibs)" \
        grep -Eq "(^|, )$lib \(>= [^)]+\)" <<<"$depends"
done

echo "-- files"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/files"
for path in /usr/games/nightglaze /usr/libexec/nightglaze/nightglaze \
    /usr/share/nightglaze/data.dat /usr/share/nightglaze/data/cinecaption227.ttf \
    /usr/share/nightglaze/data/cinecaption227-LICENSE.txt \
    /usr/share/applications/org.example.nightglaze.desktop \
    /usr/share/metainfo/org.example.nightglaze.metainfo.xml \
    /usr/share/icons/hicolor/48x48/apps/nightglaze.png \
    /usr/share/icons/hicolor/64x64/apps/nightglaze.png \
    /usr/share/icons/hicolor/128x128/apps/nightglaze.png \
    /usr/share/icons/hicolor/256x256/apps/nightglaze.png \
    /usr/share/icons/hicolor/scalable/apps/nightglaze.svg \
    /usr/share/man/man6/nightglaze.6.gz \
    /usr/share/doc/nightglaze/copyright /usr/share/doc/nightglaze/changelog.gz; do
    check "$path" grep -qx "$path" "$work/files"
done
check "no savedata.txt installed" not grep -q savedata "$work/files"

root=$work/root
dpkg -x "$deb" "$root"
for size in 48 64 128 256; do
    check "icon ${size}x${size} is that size" [ "$(identify -format %wx%h \
        "$root/usr/share/icons/hicolor/${size}x${size}/apps/nightglaze.png")" = "${size}x${size}" ]
done
check "copyright names the font's licence" grep -q "^License: OFL-1.1" \
    "$root/usr/share/doc/nightglaze/copyright"
check "copyright holds the licence's text" grep -q "SIL OPEN FONT LICENSE\|Open Font License" \
    "$root/usr/share/doc/nightglaze/copyright"

echo "-- validators"
desktop=$root/usr/share/applications/org.example.nightglaze.desktop
check "desktop-file-validate" desktop-file-validate "$desktop"
entry_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
check "the desktop entry names the window's class (StartupWMClass=$entry_class)" [ -n "$entry_class" ]
check "appstreamcli validate --no-net" appstreamcli validate --no-net \
    "$root/usr/share/metainfo/org.example.nightglaze.metainfo.xml"
if command -v lintian >/dev/null 2>&1; then
    echo "-- lintian"
    lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
    sed 's/^/  /' "$work/lintian"
    echo "  lintian: $(grep -c '^E:' "$work/lintian") errors, $(grep -c '^W:' "$work/lintian") warnings"
    check "lintian finds no errors" not grep -q '^E:' "$work/lintian"
else
    echo "-- lintian is not installed"
fi

echo "-- the launcher"
launcher=$root/usr/games/nightglaze
check "--version" [ "$("$launcher" --version)" = "nightglaze $version" ]
check "--help" bash -c "'$launcher' --help | grep -q XDG_DATA_HOME"
"$launcher" --bogus >/dev/null 2>&1
check "an unknown argument is refused" [ $? = 2 ]

# The launcher's folder logic, with a stand-in for the game that reports
# where it runs.
fake=$work/fake
cp -a "$root" "$fake"
cat >"$fake/usr/libexec/nightglaze/nightglaze" <<'GAME'
#!/bin/sh
pwd -P
[ -f data.dat ] && [ -f data/cinecaption227.ttf ] && echo data
cat savedata.txt 2>/dev/null
GAME
out=$(env -u XDG_DATA_HOME HOME="$work/home" "$fake/usr/games/nightglaze")
check "HOME/.local/share/nightglaze by default, with the data linked" \
    [ "$out" = "$(printf '%s\ndata' "$work/home/.local/share/nightglaze")" ]
out=$(XDG_DATA_HOME=relative HOME="$work/home" "$fake/usr/games/nightglaze" | head -n1)
check "a relative XDG_DATA_HOME is ignored" [ "$out" = "$work/home/.local/share/nightglaze" ]
mkdir -p "$work/xdg-fake/nightglaze"
printf 'bgm 7\n' >"$work/xdg-fake/nightglaze/savedata.txt"
out=$(XDG_DATA_HOME=$work/xdg-fake HOME="$work/home" "$fake/usr/games/nightglaze")
check "a player's savedata.txt is kept" [ "$(tail -n1 <<<"$out")" = "bgm 7" ]
# After an upgrade to another place, the links follow.
mv "$fake" "$work/moved"
out=$(XDG_DATA_HOME=$work/xdg-fake HOME="$work/home" "$work/moved/usr/games/nightglaze")
check "the links follow the installed data" \
    [ "$(readlink "$work/xdg-fake/nightglaze/data.dat")" = "$work/moved/usr/share/nightglaze/data.dat" ]
rm "$work/moved/usr/share/nightglaze/data.dat"
XDG_DATA_HOME=$work/xdg-fake "$work/moved/usr/games/nightglaze" >/dev/null 2>"$work/missing.err"
status=$?
check "missing data: exit 1" [ "$status" = 1 ]
check "missing data: a message naming data.dat" grep -q "data is missing: .*data.dat" "$work/missing.err"

echo "-- the installed game under Xvfb"
if ! e2e_have_tools xprop; then
    echo "  skipped: $e2e_missing is not installed"
else
    find "$root" -type f -exec md5sum {} + | sort >"$work/before"
    e2e_failure_png=$(cd "$build" && pwd)/package-failure.png
    e2e_start_xvfb
    e2e_executable=$launcher
    e2e_start_game "$work" XDG_DATA_HOME="$work/xdg" HOME="$work/home"
    check "the title menu shows" wait_until 10 title_shown
    # A desktop shell ties the window to the entry by its class (the second
    # string of WM_CLASS), which SDL takes from the executable's name.
    window_class=$(xprop -id "$wid" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p')
    check "the window's class ($window_class) is the desktop entry's StartupWMClass" \
        [ "${window_class:-none}" = "$entry_class" ]
    press_escape
    e2e_wait_exit
    check "Escape ends the game with 0" [ "$game_status" = 0 ]
    check "settings written in XDG_DATA_HOME/nightglaze" \
        [ "$(cat "$work/xdg/nightglaze/savedata.txt" 2>/dev/null)" = "$(printf 'bgm 128\nse 64\ntips on')" ]
    find "$root" -type f -exec md5sum {} + | sort >"$work/after"
    check "the installed files are unchanged" cmp -s "$work/before" "$work/after"
fi

if [ "$failures" -gt 0 ]; then
    echo "package: $failures checks failed"
    exit 1
fi
echo "package: all checks passed"
