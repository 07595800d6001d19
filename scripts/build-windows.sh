#!/usr/bin/env bash
# Builds Nightglaze for 64-bit Windows into build-windows/: installs the cross
# tools from Debian, builds the libraries from Debian's source packages (kept
# by version, so a second run builds only the game), then the game, its tools,
# its tests and the packages.
#
# Usage: scripts/build-windows.sh [--no-packages]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-windows
jobs=${NIGHTGLAZE_JOBS:-2}
triplet=x86_64-w64-mingw32
packages=1
[[ ${1:-} == --no-packages ]] && packages=0

step_start=0
step() {
  step_start=$SECONDS
  echo "== $*"
}
step_done() {
  echo "   ($((SECONDS - step_start)) s)"
}

# The cross compiler with std::thread, windres, Wine for the tests, NSIS for
# the installer, unzip and a small window manager for trying the packages
# under Wine, and what the native half of the build needs.
step "Debian packages"
"$root/scripts/deps.sh" test
needed=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
        wine wine64 nsis dpkg-dev unzip twm googletest)
missing=()
for package in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq \
    -o DPkg::Lock::Timeout=900 --no-install-recommends "${missing[@]}"
fi
step_done

step "Library sources"
# shellcheck source=lib/debian-sources.sh
source "$root/scripts/lib/debian-sources.sh"
debian_sources_init "$out/apt"
declare -A src
for package in libsdl2 libsdl2-image libsdl2-ttf freetype harfbuzz pixman libogg libvorbis; do
  src[$package]=$(debian_source_fetch "$package" "$out/sources")
done
step_done

# Each library is installed into a prefix named by the versions of every
# source in it, so a new Debian version starts a new prefix and an unchanged
# one is used as it is.
key=$(for package in libsdl2 libsdl2-image libsdl2-ttf freetype harfbuzz pixman libogg libvorbis; do
        basename "${src[$package]}"
      done | sha256sum | cut -c1-12)
prefix=$out/libs-$key
work=$out/libs-work
cross_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_TOOLCHAIN_FILE="$root/cmake/windows/mingw-w64-x86_64.cmake"
             -DNIGHTGLAZE_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix"
             -DBUILD_SHARED_LIBS=OFF)

# Builds one CMake library unless its stamp is there; the stamp names the
# options too, so a library whose options change is built again.
build_cmake_library() {
  local name=$1 dir=$2
  shift 2
  local stamp
  stamp=$prefix/.built-$name-$(printf '%s\n' "$@" | sha256sum | cut -c1-8)
  [[ -f $stamp ]] && return 0
  step "Library $name"
  rm -rf "$work/$name"
  nice -n 10 cmake -S "$dir" -B "$work/$name" "${cross_cmake[@]}" "$@" >"$work/$name.log"
  nice -n 10 cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log"
  cmake --install "$work/$name" >>"$work/$name.log"
  touch "$stamp"
  step_done
}

mkdir -p "$prefix" "$work"
build_cmake_library SDL2 "${src[libsdl2]}" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF
build_cmake_library freetype "${src[freetype]}" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# Pictures are PNG, read by SDL_image's own decoder, and the BMP masks.
build_cmake_library SDL2_image "${src[libsdl2-image]}" \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF
# Text is laid out by HarfBuzz, as Debian's SDL_ttf does: the width of a
# text is part of the game (the tips' strip draws its next message when the
# last has passed the middle, and that draw comes from the game's one
# random sequence), so a Windows game matches a Linux one only when both lay
# text out alike.
build_cmake_library harfbuzz "${src[harfbuzz]}" \
  -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DCMAKE_PREFIX_PATH="$prefix"
build_cmake_library SDL2_ttf "${src[libsdl2-ttf]}" \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=ON \
  -DCMAKE_PREFIX_PATH="$prefix"

# SDL_image's and SDL_ttf's CMake builds leave out their pkg-config files on
# Windows; the game's build finds every library through one.
# The sounds' codec: Ogg and Vorbis, each with its own CMake build and
# pkg-config files.
build_cmake_library ogg "${src[libogg]}" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
build_cmake_library vorbis "${src[libvorbis]}" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_TESTING=OFF

write_pc() {
  local name=$1 version=$2 requires=$3 private=$4
  [[ -f $prefix/lib/pkgconfig/$name.pc ]] && return 0
  cat >"$prefix/lib/pkgconfig/$name.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name for Windows
Version: $version
Requires: $requires
Requires.private: $private
Libs: -L\${libdir} -l$name
Cflags: -I\${includedir}/SDL2
PC
}
upstream_version() { basename "$1" | sed -E 's/^[^-]+(-[a-z]+)*-([0-9.]+).*/\2/'; }
write_pc SDL2_image "$(upstream_version "${src[libsdl2-image]}")" sdl2 ""
# Linked statically, so HarfBuzz and FreeType are among what it needs.
write_pc SDL2_ttf "$(upstream_version "${src[libsdl2-ttf]}")" "sdl2 harfbuzz freetype2" ""

if [[ ! -f $prefix/.built-pixman ]]; then
  step "Library pixman"
  rm -rf "$work/pixman"
  mkdir -p "$work/pixman"
  (
    cd "$work/pixman"
    nice -n 10 "${src[pixman]}/configure" --host=$triplet --prefix="$prefix" \
      --disable-shared --enable-static --disable-gtk --disable-libpng --disable-openmp \
      CC=$triplet-gcc-posix CFLAGS=-O2 >"$work/pixman.log"
    nice -n 10 make -C pixman -j "$jobs" >>"$work/pixman.log"
    make -C pixman install >>"$work/pixman.log"
    make install-pkgconfigDATA >>"$work/pixman.log"
  )
  touch "$prefix/.built-pixman"
  step_done
fi

# The licences of everything built into the executables, shipped with them.
licenses=$prefix/licenses
mkdir -p "$licenses"
cp "${src[libsdl2]}/LICENSE.txt" "$licenses/SDL2.txt"
cp "${src[libsdl2-image]}/LICENSE.txt" "$licenses/SDL2_image.txt"
cp "${src[libsdl2-ttf]}/LICENSE.txt" "$licenses/SDL2_ttf.txt"
cp "${src[freetype]}/docs/FTL.TXT" "$licenses/FreeType.txt"
cp "${src[harfbuzz]}/COPYING" "$licenses/HarfBuzz.txt"
cp "${src[pixman]}/COPYING" "$licenses/pixman.txt"
cp "${src[libogg]}/COPYING" "$licenses/libogg.txt"
cp "${src[libvorbis]}/COPYING" "$licenses/libvorbis.txt"
# The C++ runtime, libgcc (the GCC runtime library exception) and the
# mingw-w64 runtime with winpthreads, linked statically.
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$licenses/GCC-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$licenses/mingw-w64-runtime.txt"

# The native build makes the data (the asset generator, the packer), as it
# does for Linux; the Windows build ships that data unchanged. The main
# build's data serves when there is one (./test.sh builds it first): brought
# up to date there, which costs nothing when it is current. Otherwise a
# native build of its own, data only.
host=$out/native
if [[ -f $root/build/CMakeCache.txt && -f $root/build/game/data.dat ]]; then
  step "Data from the main build"
  host=$root/build
  cmake --build "$host" -j "$jobs" --target game_archive >"$out/native.log"
else
  step "Native build (the data)"
  cmake -S "$root" -B "$host" -G Ninja -DNIGHTGLAZE_TESTS=OFF -DNIGHTGLAZE_BENCH=OFF \
    >"$out/native.log"
  cmake --build "$host" -j "$jobs" >>"$out/native.log"
fi
step_done

# The game and its unit tests (GoogleTest built from the sources Debian
# ships, for mingw), which ctest runs under Wine (tests/windows/run.sh);
# play_bench.exe is configured but made only when bench/windows/run.sh asks.
step "Game and unit tests for Windows"
# CMake keeps what pkg-config found in its cache: a game build made over
# other libraries starts afresh, or it would link the old ones.
if [[ "$(cat "$out/game/.libraries" 2>/dev/null)" != "$prefix" ]]; then
  rm -rf "$out/game"
  mkdir -p "$out/game"
  echo "$prefix" >"$out/game/.libraries"
fi
cmake -S "$root" -B "$out/game" "${cross_cmake[@]}" -DNIGHTGLAZE_WERROR=ON -DNIGHTGLAZE_BENCH=ON \
  -DNIGHTGLAZE_TESTS=ON -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine_run.sh" \
  -DCMAKE_INSTALL_PREFIX=/ -DNIGHTGLAZE_HOST_BUILD="$host" >"$out/game.log"
if ! cmake --build "$out/game" -j "$jobs" >>"$out/game.log" 2>&1; then
  grep -E -A3 "error|Error" "$out/game.log" | head -40
  echo "the Windows build failed; see build-windows/game.log"
  exit 1
fi
step_done

if ((packages)); then
  step "Packages"
  (cd "$out/game" && cpack -G ZIP >"$out/packages.log")
  cmake --build "$out/game" --target windows_installer >>"$out/packages.log"
  ls -l "$out"/game/Nightglaze-*-win64*
  step_done
fi
echo "== Windows build done in $SECONDS s"
