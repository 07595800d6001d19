#!/usr/bin/env bash
# Builds the game for the browser: a static site in build-web/site/
# (index.html, the script, the WebAssembly module and the data) that any
# static file server can host.
#
# Everything comes from Debian: emscripten, chromium and node are installed
# with apt; SDL2, SDL2_image, SDL2_ttf, FreeType, HarfBuzz, pixman, libogg and
# libvorbis are built with
# emscripten from Debian's source packages (scripts/lib/debian-sources.sh). The
# built libraries are kept in build-web/libs/ under a key made of their
# source versions, so a second run rebuilds only the game. The data comes
# from the desktop build's own generators (build-web/host/), or from the
# game folder of a desktop build made already (--data DIR, holding data.dat
# and data/).
#
# Usage: scripts/build-web.sh [--data GAME_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
jobs=2
data_dir=
if [[ ${1:-} == --data ]]; then
  data_dir=$(realpath "${2:?--data needs the game folder of a desktop build}")
  [[ -f $data_dir/data.dat && -d $data_dir/data ]] ||
    { echo "$data_dir holds no data.dat and data/" >&2; exit 1; }
fi

started=$SECONDS
step_start=$SECONDS
step_done() {
  echo "-- $1 took $((SECONDS - step_start)) s"
  step_start=$SECONDS
}

echo "== packages"
packages=(emscripten chromium nodejs dpkg-dev cmake ninja-build python3)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
# The npm client, unless the installed node brings its own.
if ! command -v npm >/dev/null; then missing+=(npm); fi
if ((${#missing[@]} > 0)); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=900 --no-install-recommends \
    "${missing[@]}"
fi
# Debian's emcc finds its JavaScript modules in Debian's own folder, which a
# node from elsewhere does not search by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Emscripten's system libraries come prebuilt in Debian's package, in a
# cache that stays as it is installed.
mkdir -p "$out"
step_done "packages"

echo "== library sources"
# shellcheck source=lib/debian-sources.sh
source scripts/lib/debian-sources.sh
debian_sources_init "$out/apt"
declare -A version folder
for package in libsdl2 libsdl2-image libsdl2-ttf freetype harfbuzz pixman libogg libvorbis; do
  version[$package]=$(debian_source_version "$package")
  folder[$package]=$(debian_source_fetch "$package" "$out/src")
done
emcc_version=$(dpkg-query -W -f='${Version}' emscripten)
# Raised whenever the way the libraries are built changes, so that a kept
# build of an older way is not taken for this one.
recipe=2
key=$(echo "recipe $recipe"
for p in emscripten libsdl2 libsdl2-image libsdl2-ttf freetype harfbuzz pixman libogg libvorbis; do
  if [[ $p == emscripten ]]; then echo "emscripten $emcc_version"; else echo "$p ${version[$p]}"; fi
done)
prefix=$out/libs/$(sha1sum <<<"$key" | cut -c1-12)
mkdir -p "$prefix"
echo "$key" >"$prefix/VERSIONS"
step_done "library sources"

lib_flags="-O3"
# The clang emscripten was packaged for.
emscripten_clang=$(em-config LLVM_ROOT)/clang-$(em-config CLANG_ADD_VERSION)
# Compiles C sources ($build/sources, one a line) in parallel into the
# static library $1 of the prefix, with the flags that follow.
compile_library() {
  local library=$1
  shift
  # emcc's own start costs more than many a small file's compile: the
  # compiler is called directly, with the flags emcc would give it.
  local flags="$(emcc --cflags) $lib_flags $*"
  mkdir -p "$build/obj"
  local n=0
  : >"$build/objects"
  while read -r file; do
    n=$((n + 1))
    echo "$build/obj/$n.o" >>"$build/objects"
    printf '%s\0' "$emscripten_clang $flags -c $file -o $build/obj/$n.o"
  done <"$build/sources" | nice -n 10 xargs -0 -P "$jobs" -I{} sh -c {}
  mkdir -p "$prefix/lib"
  rm -f "$prefix/lib/$library"
  xargs emar rcs "$prefix/lib/$library" <"$build/objects"
}

# Writes a pkg-config file: name, version, cflags, libs.
pkg_file() {
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $1
Description: $1 for the browser build
Version: $2
Cflags: $3
Libs: $4
PC
}

# Builds a library with the function that follows its name, unless the
# prefix has it already.
library() {
  local package=$1 builder=$2
  local stamp="$prefix/.built-$package"
  if [[ -f "$stamp" ]]; then
    echo "$package ${version[$package]}: built"
    return
  fi
  build="$out/libbuild/$package"
  rm -rf "$build"
  mkdir -p "$build"
  "$builder" "${folder[$package]}"
  rm -rf "$build"
  touch "$stamp"
}

# SDL's configure checks take longer under emscripten than its build: its
# sources are compiled here with its own emscripten configuration header,
# only the parts that build uses. The page shows the frames itself and
# never asks SDL for OpenGL ES: without it, neither SDL's renderer over it
# nor emscripten's WebGL library is linked into the game.
sdl2_build() {
  local src=$1/src
  cp -r "$1/include" "$build/include"
  sed -i -E 's@^#define (SDL_VIDEO_RENDER_OGL_ES2|SDL_VIDEO_OPENGL_ES2|SDL_VIDEO_OPENGL_EGL) 1$@/* #undef \1 */@' \
    "$build/include/SDL_config_emscripten.h"
  if grep -qE '^#define SDL_VIDEO_(RENDER_OGL_ES2|OPENGL_ES2|OPENGL_EGL) ' \
    "$build/include/SDL_config_emscripten.h"; then
    echo "SDL's emscripten configuration still asks for OpenGL ES" >&2
    exit 1
  fi
  {
    ls "$src"/*.c
    for dir in atomic audio audio/emscripten audio/disk audio/dummy cpuinfo dynapi events file \
      filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten libm \
      loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten \
      render render/software sensor sensor/dummy stdlib thread \
      thread/generic timer timer/unix video video/emscripten video/yuv2rgb; do
      ls "$src/$dir"/*.c
    done
  } >"$build/sources"
  compile_library libSDL2.a -I"$build/include"
  mkdir -p "$prefix/include/SDL2"
  cp "$build"/include/*.h "$prefix/include/SDL2/"
  pkg_file sdl2 "${version[libsdl2]%%+*}" "-I\${includedir}/SDL2 -D_REENTRANT" "-L\${libdir} -lSDL2"
}

# SDL2_image with PNG through stb_image (and miniz to save PNG) and BMP for
# the masks.
sdl2_image_build() {
  printf '%s\n' "$1/IMG.c" "$1/IMG_bmp.c" "$1/IMG_png.c" "$1/IMG_stb.c" >"$build/sources"
  # The formats the game does not read answer "not supported" from IMG.c's
  # own stubs.
  for file in "$1"/IMG_*.c; do
    case $(basename "$file") in
      IMG_bmp.c | IMG_png.c | IMG_stb.c | IMG_WIC.c) ;;
      *) echo "$file" >>"$build/sources" ;;
    esac
  done
  compile_library libSDL2_image.a -I"$prefix/include/SDL2" -DLOAD_BMP -DLOAD_PNG -DUSE_STBIMAGE \
    -DSAVE_PNG
  cp "$1/SDL_image.h" "$prefix/include/SDL2/"
  pkg_file SDL2_image "${version[libsdl2-image]%%+*}" "-I\${includedir}/SDL2" \
    "-L\${libdir} -lSDL2_image"
}

freetype_build() {
  local cmake_build="$build/cmake"
  nice -n 10 emcmake cmake -S "$1" -B "$cmake_build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS_RELEASE="$lib_flags" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >"$build.log" 2>&1 ||
    { tail -30 "$build.log"; return 1; }
  nice -n 10 cmake --build "$cmake_build" -j"$jobs" >>"$build.log" 2>&1 ||
    { tail -30 "$build.log"; return 1; }
  cmake --install "$cmake_build" >>"$build.log" 2>&1
}

# HarfBuzz from its one-file build, over FreeType, without threads.
harfbuzz_build() {
  echo "$1/src/harfbuzz.cc" >"$build/sources"
  compile_library libharfbuzz.a -std=c++17 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 \
    -I"$prefix/include/freetype2"
  mkdir -p "$prefix/include/harfbuzz"
  cp "$1"/src/hb.h "$1"/src/hb-*.h "$prefix/include/harfbuzz/"
  pkg_file harfbuzz "${version[harfbuzz]%%+*}" "-I\${includedir}/harfbuzz" \
    "-L\${libdir} -lharfbuzz"
}

# Text laid out through HarfBuzz, as Debian's SDL_ttf does on the desktop: a
# text's width is part of the game (the tips' strip draws its next message
# from the game's random sequence when the last has passed the middle).
sdl2_ttf_build() {
  echo "$1/SDL_ttf.c" >"$build/sources"
  compile_library libSDL2_ttf.a -I"$prefix/include/SDL2" -I"$prefix/include/freetype2" \
    -I"$prefix/include/harfbuzz" -DTTF_USE_HARFBUZZ=1
  cp "$1/SDL_ttf.h" "$prefix/include/SDL2/"
  pkg_file SDL2_ttf "${version[libsdl2-ttf]%%+*}" "-I\${includedir}/SDL2" \
    "-L\${libdir} -lSDL2_ttf -lharfbuzz -lfreetype"
}

# pixman offers meson and autotools; its sources are few and plain, so they
# are compiled here directly, with the configuration a build without threads
# and without processor-specific paths needs.
pixman_build() {
  local src=$1/pixman
  local upstream=${version[pixman]%-*}
  local major minor micro
  IFS=. read -r major minor micro <<<"$upstream"
  sed -e "s/@PIXMAN_VERSION_MAJOR@/$major/" -e "s/@PIXMAN_VERSION_MINOR@/$minor/" \
    -e "s/@PIXMAN_VERSION_MICRO@/$micro/" "$src/pixman-version.h.in" >"$build/pixman-version.h"
  cat >"$build/config.h" <<'CONFIG'
#define PACKAGE "pixman"
#define HAVE_BUILTIN_CLZ 1
#define SIZEOF_LONG 4
#define PIXMAN_NO_TLS 1
CONFIG
  sed -n "/pixman_files = files(/,/)/p" "$src/meson.build" | grep -oE "'[a-z0-9-]+\.c'" |
    tr -d "'" | sed "s|^|$src/|" >"$build/sources"
  # Its x86 stack alignment attribute means nothing to WebAssembly.
  compile_library libpixman-1.a -DHAVE_CONFIG_H -I"$build" -I"$src" -Wno-unknown-attributes
  mkdir -p "$prefix/include/pixman-1"
  cp "$src/pixman.h" "$build/pixman-version.h" "$prefix/include/pixman-1/"
  pkg_file pixman-1 "$upstream" "-I\${includedir}/pixman-1" "-L\${libdir} -lpixman-1"
}

# libogg's configure writes one header of its integer types; the rest is
# two plain C files.
ogg_build() {
  printf '%s\n' "$1/src/bitwise.c" "$1/src/framing.c" >"$build/sources"
  mkdir -p "$prefix/include/ogg"
  cp "$1"/include/ogg/ogg.h "$1"/include/ogg/os_types.h "$prefix/include/ogg/"
  cat >"$prefix/include/ogg/config_types.h" <<'TYPES'
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
TYPES
  compile_library libogg.a -I"$prefix/include"
  pkg_file ogg "${version[libogg]%%-*}" "-I\${includedir}" "-L\${libdir} -logg"
}

# libvorbis for decoding: the codec and vorbisfile, without the encoder
# (the build's own tools encode, natively) or the tools with a main.
vorbis_build() {
  local lib=$1/lib
  : >"$build/sources"
  for file in "$lib"/*.c; do
    case $(basename "$file") in
      barkmel.c | psytune.c | tone.c | vorbisenc.c | vorbisfile.c) ;;
      *) echo "$file" >>"$build/sources" ;;
    esac
  done
  compile_library libvorbis.a -I"$1/include" -I"$lib" -I"$prefix/include" -Wno-shift-op-parentheses
  # vorbisfile apart, as every build of the library installs it.
  echo "$lib/vorbisfile.c" >"$build/sources"
  compile_library libvorbisfile.a -I"$1/include" -I"$lib" -I"$prefix/include"
  mkdir -p "$prefix/include/vorbis"
  cp "$1"/include/vorbis/codec.h "$1"/include/vorbis/vorbisfile.h "$prefix/include/vorbis/"
  local v=${version[libvorbis]%%-*}
  pkg_file vorbis "$v" "-I\${includedir}" "-L\${libdir} -lvorbis -logg"
  pkg_file vorbisfile "$v" "-I\${includedir}" "-L\${libdir} -lvorbisfile -lvorbis -logg"
}

echo "== libraries"
library libsdl2 sdl2_build
step_done "SDL2"
library libsdl2-image sdl2_image_build
step_done "SDL2_image"
# TrueType fonts only: no compressed or colour fonts, so no zlib, PNG or
# HarfBuzz inside FreeType (HarfBuzz comes next, for SDL_ttf's layout).
library freetype freetype_build
step_done "FreeType"
library harfbuzz harfbuzz_build
step_done "HarfBuzz"
library libsdl2-ttf sdl2_ttf_build
step_done "SDL2_ttf"
library pixman pixman_build
step_done "pixman"
library libogg ogg_build
step_done "libogg"
library libvorbis vorbis_build
step_done "libvorbis"

echo "== game data"
if [[ -z $data_dir ]]; then
  # The desktop build's generators make the data; only the data targets are
  # built.
  cmake -S . -B "$out/host" -G Ninja -DNIGHTGLAZE_TESTS=OFF -DNIGHTGLAZE_BENCH=OFF >/dev/null
  nice -n 10 cmake --build "$out/host" -j"$jobs" --target game_data game_archive
  data_dir=$out/host/game
else
  echo "from $data_dir"
fi
step_done "game data"

echo "== game"
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$prefix/share/pkgconfig
export PKG_CONFIG_PATH=
# CMake keeps what pkg-config found in its cache: a game build made over
# other libraries starts afresh, or it would link the old ones.
if [[ "$(cat "$out/game/.libraries" 2>/dev/null)" != "$prefix" ]]; then
  rm -rf "$out/game"
  mkdir -p "$out/game"
  echo "$prefix" >"$out/game/.libraries"
fi
emcmake cmake -S . -B "$out/game" -G Ninja -DNIGHTGLAZE_WERROR=ON \
  -DNIGHTGLAZE_TESTS=OFF -DNIGHTGLAZE_BENCH=OFF -DNIGHTGLAZE_GAME_DATA=OFF \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DNIGHTGLAZE_WEB_DATA_DIR="$data_dir" -DNIGHTGLAZE_WEB_SITE_DIR="$out/site" >/dev/null
cmake --build "$out/game" -j"$jobs" --target nightglaze_site
step_done "game"

echo "== site"
# The licences of what is built into the module: the libraries, and
# emscripten's runtime (its C and C++ libraries among it).
licenses=$out/site/licenses
mkdir -p "$licenses"
cp "${folder[libsdl2]}/LICENSE.txt" "$licenses/SDL2.txt"
cp "${folder[libsdl2-image]}/LICENSE.txt" "$licenses/SDL2_image.txt"
cp "${folder[libsdl2-ttf]}/LICENSE.txt" "$licenses/SDL2_ttf.txt"
cp "${folder[freetype]}/docs/FTL.TXT" "$licenses/FreeType.txt"
cp "${folder[harfbuzz]}/COPYING" "$licenses/HarfBuzz.txt"
cp "${folder[pixman]}/COPYING" "$licenses/pixman.txt"
cp "${folder[libogg]}/COPYING" "$licenses/libogg.txt"
cp "${folder[libvorbis]}/COPYING" "$licenses/libvorbis.txt"
cp /usr/share/doc/emscripten/copyright "$licenses/emscripten.txt"
ls -l "$out/site" "$licenses"
echo "-- build-web.sh took $((SECONDS - started)) s"
