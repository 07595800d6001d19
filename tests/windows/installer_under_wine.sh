#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix: a silent per-user
# install, the installed game started from its Start-menu target writes its
# settings under %APPDATA%\Nightglaze and nothing in its install folder, and
# the silent uninstall removes the program and keeps the settings.
#
# Usage: installer_under_wine.sh SETUP.exe WORK_FOLDER
set -euo pipefail

setup=$1
work=$2
rm -rf "$work/installer"
mkdir -p "$work/installer"
export WINEPREFIX=$work/installer/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software

# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/wine_lib.sh"
wine_start_display "$work/installer"

wineboot -i >/dev/null 2>&1
user=$(wine cmd /c echo %USERNAME% 2>/dev/null | tr -d '\r')
home=$WINEPREFIX/drive_c/users/$user
install_dir=$home/AppData/Local/Programs/Nightglaze
settings=$home/AppData/Roaming/Nightglaze/savedata.txt

cp "$setup" "$work/installer/setup.exe"
wine "$work/installer/setup.exe" /S
wineserver -w
[[ -f $install_dir/nightglaze.exe ]] || fail "nothing installed in $install_dir"
[[ -f $install_dir/Uninstall.exe ]] || fail "no uninstaller"
shortcut=$(find "$home" -name 'Nightglaze.lnk' | head -n1)
[[ -n $shortcut ]] || fail "no Start-menu entry"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Nightglaze' \
  /v QuietUninstallString >/dev/null 2>&1 || fail "not listed among the installed apps"
before=$(cd "$install_dir" && find . | sort)

# The Start-menu entry's target, started from another folder.
(cd "$work/installer" && exec wine start /wait /unix "$install_dir/nightglaze.exe") &
game_pid=$!
wait_until 60 find_window || fail "the installed game showed no window"
sleep 3
import -window "$wid" "$work/installer/title.png"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool keydown Escape
sleep 0.15
xdotool keyup Escape
end=$((SECONDS + 30))
while kill -0 "$game_pid" 2>/dev/null; do
  ((SECONDS < end)) || fail "the installed game did not end"
  sleep 0.3
done
game_pid=
grep -qx "bgm 128" "$settings" || fail "no settings in %APPDATA%\\Nightglaze"
after=$(cd "$install_dir" && find . | sort)
[[ $before == "$after" ]] || fail "the game wrote into its install folder: $(diff <(echo "$before") <(echo "$after"))"

wine "$install_dir/Uninstall.exe" /S
wineserver -w
sleep 2
[[ ! -e $install_dir/nightglaze.exe ]] || fail "the uninstaller left the game"
[[ -z $(find "$home" -name 'Nightglaze.lnk') ]] || fail "the uninstaller left the Start-menu entry"
[[ -f $settings ]] || fail "the uninstaller removed the settings"
echo "PASS: silent install, settings under %APPDATA%\\Nightglaze only, silent uninstall keeps them"
