# Fetches Debian source packages through a private apt configuration: the
# archive this machine already installs from, with source entries added, and
# apt's lists and cache in a folder of the caller's. The system's own apt
# configuration is read, never changed. apt checks the archive's signatures
# and the files' hashes as it does for binary packages.
#
# Usage (sourced):
#   debian_sources_init FOLDER     writes the configuration and updates the lists
#   debian_source_version PACKAGE  prints the candidate version of a source package
#   debian_source_fetch PACKAGE DEST
#                                  downloads the source package into DEST and
#                                  unpacks it there; prints the unpacked folder

debian_sources_dir=

# Runs apt-get or apt-cache (first argument) with the private configuration.
debian_apt() {
  local tool=$1
  shift
  "$tool" -o Dir::Etc::SourceList="$debian_sources_dir/sources.list" \
          -o Dir::Etc::SourceParts="$debian_sources_dir/sources.list.d" \
          -o Dir::State::Lists="$debian_sources_dir/lists" \
          -o Dir::Cache="$debian_sources_dir/cache" \
          -o Dir::State::status=/var/lib/dpkg/status \
          -o APT::Get::List-Cleanup=0 \
          "$@"
}

# Turns the machine's binary entries into source entries: deb822 files get
# "Types: deb-src", one-line files "deb-src" lines.
debian_sources_init() {
  debian_sources_dir=$(realpath -m "$1")
  mkdir -p "$debian_sources_dir"/{sources.list.d,lists/partial,cache/archives/partial}
  : >"$debian_sources_dir/sources.list"
  local file found=0
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    sed -E 's/^Types:.*$/Types: deb-src/' "$file" >"$debian_sources_dir/sources.list.d/$(basename "$file")"
    found=1
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$file" >>"$debian_sources_dir/sources.list"
    [[ -s $debian_sources_dir/sources.list ]] && found=1
  done
  if ((found == 0)); then
    echo "no apt sources found on this machine" >&2
    return 1
  fi
  # Refreshed at most once a day: the versions, and so the library cache, stay put.
  local stamp=$debian_sources_dir/updated
  if [[ ! -f $stamp ]] || [[ -n $(find "$stamp" -mmin +1440) ]]; then
    debian_apt apt-get update -qq >&2 && touch "$stamp"
  fi
}

debian_source_version() {
  debian_apt apt-cache showsrc --only-source "$1" 2>/dev/null |
    awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}

debian_source_fetch() {
  local package=$1 dest=$2 version
  version=$(debian_source_version "$package")
  [[ -n $version ]] || { echo "no source package $package" >&2; return 1; }
  mkdir -p "$dest"
  local upstream=${version#*:}
  local dsc=$dest/${package}_${upstream}.dsc
  local unpacked=$dest/${package}-${upstream%-*}
  # The folder's name has no Debian revision: a stamp tells which one it holds,
  # so a new revision of the same upstream version is fetched again.
  local stamp=$unpacked/.unpacked-$version
  if [[ -f $stamp ]]; then
    echo "$unpacked"
    return 0
  fi
  rm -rf "$unpacked"
  if (cd "$dest" && debian_apt apt-get source --download-only -qq "$package=$version" >&2); then
    dpkg-source -x "$dsc" "$unpacked" >&2 || return 1
    touch "$stamp"
    echo "$unpacked"
    return 0
  fi
  # A mirror may lack Debian's own part of a package while it has the
  # upstream tarball. apt checked the hash of every file it kept; the tarball
  # is checked once more against the description it came with, then unpacked
  # without Debian's changes.
  [[ -f $dsc ]] || return 1
  local orig
  orig=$(awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 }
              on && $3 ~ /\.orig\.tar\./ { print $3 }' "$dsc")
  [[ -n $orig && -f $dest/$orig ]] || return 1
  local sum
  sum=$(awk -v f="$orig" '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 }
                          on && $3 == f { print $1 }' "$dsc")
  (cd "$dest" && echo "$sum  $orig" | sha256sum -c --quiet -) >&2 || return 1
  echo "warning: $package: Debian's changes not available, building the upstream source" >&2
  mkdir -p "$unpacked"
  tar -xf "$dest/$orig" -C "$unpacked" --strip-components=1 || return 1
  touch "$stamp"
  echo "$unpacked"
}
