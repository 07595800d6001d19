#!/usr/bin/env bash
# Installs the Debian packages the game needs, only those that are missing.
# Usage: scripts/deps.sh [play|test]
set -euo pipefail

play_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfreetype-dev libfontconfig-dev libpixman-1-dev
  libvorbis-dev
  zlib1g-dev fontconfig fonts-klee python3 python3-fonttools
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev liblz4-dev
  xvfb xauth xdotool x11-apps x11-utils libgl1-mesa-dri imagemagick clang libclang-rt-14-dev
  clang-format clang-tidy
  lintian desktop-file-utils appstream gettext
)

packages=("${play_packages[@]}")
if [[ "${1:-play}" == test ]]; then
  packages+=("${test_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=900 --no-install-recommends "${missing[@]}"
