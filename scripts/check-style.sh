#!/usr/bin/env bash
# Checks the C++ style with the project's tools:
# - clang-format (.clang-format) over every tracked C++ file;
# - clang-tidy (.clang-tidy) over the C++ files this change touches, that is
#   those that differ from the merge base with origin/main (or main); skipped
#   when there is no such base or no compile_commands.json.
# Usage: scripts/check-style.sh [BUILD_DIR]   (default: build)
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
status=0

format=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z "$format" ]]; then
  echo "clang-format not found (Debian: clang-format)"
  exit 1
fi
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
unformatted=()
for file in "${sources[@]}"; do
  "$format" --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if ((${#unformatted[@]} > 0)); then
  echo "clang-format: ${#unformatted[@]} of ${#sources[@]} files are not formatted:"
  printf '  %s\n' "${unformatted[@]}"
  echo "fix them with:"
  echo "  $(basename "$format") -i ${unformatted[*]}"
  status=1
else
  echo "clang-format: ${#sources[@]} files formatted"
fi

tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
base=""
for ref in origin/main main; do
  if git rev-parse --verify --quiet "$ref" >/dev/null; then
    base=$(git merge-base HEAD "$ref" 2>/dev/null || true)
    [[ -n "$base" ]] && break
  fi
done
if [[ -z "$tidy" || -z "$base" || ! -f "$build_dir/compile_commands.json" ]]; then
  echo "clang-tidy: skipped (needs clang-tidy, a merge base with main and $build_dir/compile_commands.json)"
  exit $status
fi
# Only sources the build compiles can be checked; a touched header is checked
# through the sources that include it when they are touched too.
# The fence's probes under cmake/boundary/ are meant not to compile.
mapfile -t touched < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' ':!cmake/boundary' |
  while read -r file; do
    grep -q "\"file\": \"[^\"]*/$file\"" "$build_dir/compile_commands.json" && echo "$file"
  done)
if ((${#touched[@]} == 0)); then
  echo "clang-tidy: no touched source to check"
  exit $status
fi
log=$(mktemp)
printf '%s\n' "${touched[@]}" |
  xargs -P 2 -n 4 "$tidy" -p "$build_dir" --quiet --warnings-as-errors='*' >"$log" 2>&1
tidy_status=$?
grep -E "(warning|error):" "$log"
if ((tidy_status != 0)); then
  echo "clang-tidy: findings in the ${#touched[@]} touched sources (checks in .clang-tidy)"
  status=1
else
  echo "clang-tidy: ${#touched[@]} touched sources clean"
fi
rm -f "$log"
exit $status
