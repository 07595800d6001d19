#!/usr/bin/env bash
# Fetches Debian source packages into a folder of the browser build with a
# private apt configuration: its own source list (deb-src entries for the
# archives the machine's own sources file names), its own lists, state and
# cache. The system's apt configuration is read, never changed. apt checks
# the signed indexes and each .dsc's checksums; dpkg-source unpacks.
# Usage: scripts/web-sources.sh APT_DIR SRC_DIR PACKAGE...
# Prints "package version folder" for each package, one a line.
set -euo pipefail

apt_dir=$(realpath -m "$1")
src_dir=$(realpath -m "$2")
shift 2
mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial,state,sources.list.d} "$src_dir"

# deb-src entries for what the machine itself uses, from the deb822 file or
# the one-line list.
sources="$apt_dir/sources.list.d/debian.sources"
: >"$apt_dir/sources.list"
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
  sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$sources.new"
else
  rm -f "$sources"
  grep -E '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list |
    sed -E 's/^([[:space:]]*)deb([[:space:]])/\1deb-src\2/' >"$apt_dir/sources.list.new"
  mv "$apt_dir/sources.list.new" "$apt_dir/sources.list"
fi
[[ -f "$sources.new" ]] && mv "$sources.new" "$sources"

apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State=$apt_dir/state"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::State::status=/var/lib/dpkg/status"
  -o "APT::Sandbox::User=root"
)

# The lists are fetched once a day at most.
stamp="$apt_dir/lists/.updated"
if [[ ! -f "$stamp" || -n $(find "$stamp" -mmin +1440) ]]; then
  apt-get "${apt_options[@]}" -qq update >&2
  touch "$stamp"
fi

# Unpacks one version of a source package into $folder; fails when the
# mirror serves none of it.
fetch() {
  local package=$1 version=$2 download="$src_dir/download-$1"
  rm -rf "$download" "$folder"
  mkdir -p "$download"
  if (cd "$download" && apt-get "${apt_options[@]}" -qq source --download-only "$package=$version" >&2); then
    dpkg-source -x "$download"/*.dsc "$folder" >&2
  else
    # Some mirrors serve no .diff.gz of the old source format: the upstream
    # tarball alone, still checked against the signed index, is all the
    # build needs.
    echo "$package $version: whole source package not served, taking its upstream tarball" >&2
    rm -rf "${download:?}"/*
    (cd "$download" && apt-get "${apt_options[@]}" -qq source --download-only --tar-only "$package=$version" >&2) ||
      { rm -rf "$download"; return 1; }
    mkdir -p "$folder"
    tar -xf "$download"/*.orig.tar.* -C "$folder" --strip-components=1
  fi
  rm -rf "$download" "$src_dir"/*.orig*.tar.*
  touch "$folder/.unpacked-$version"
}

for package in "$@"; do
  found=
  # The newest version first; an older one when a mirror lacks its files.
  for version in $(apt-cache "${apt_options[@]}" showsrc "$package" |
    sed -n 's/^Version: //p' | sort -Vru); do
    upstream=${version#*:}
    upstream=${upstream%-*}
    folder="$src_dir/${package}-${upstream}"
    if [[ -f "$folder/.unpacked-$version" ]] || fetch "$package" "$version"; then
      found=$version
      break
    fi
  done
  [[ -n "$found" ]] || { echo "no source of $package could be fetched" >&2; exit 1; }
  echo "$package $found $folder"
done
