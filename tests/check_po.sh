#!/usr/bin/env bash
# The translators' files as gettext's own tools read them: every PO file of
# po/ passes `msgfmt --check` (header, format strings that match the
# original's arguments, no domain directives).
# Usage: tests/check_po.sh PO_FOLDER
set -uo pipefail
if ! command -v msgfmt >/dev/null 2>&1; then
  echo "skipped: msgfmt is not installed (Debian: gettext)"
  exit 77
fi
shopt -s nullglob
files=("$1"/*.po)
if ((${#files[@]} == 0)); then
  echo "no PO files in $1"
  exit 1
fi
status=0
for po in "${files[@]}"; do
  if msgfmt --check --statistics -o /dev/null "$po"; then
    echo "$(basename "$po"): ok"
  else
    echo "$(basename "$po"): msgfmt --check failed"
    status=1
  fi
done
exit $status
