#!/usr/bin/env bash
# Fails when a translation file of the window is not up to date with the window's sources: a
# text added, changed or gone that lupdate would bring in or take out. Run by the test suite
# with what the build passes lupdate (src/app/CMakeLists.txt); fix it with
#   cmake --build build --target update_translations
# and translate what is new. (app.translations_test checks that every text has its English.)
#   scripts/check-translations.sh LUPDATE TS_FILE LUPDATE_ARGUMENT...
set -euo pipefail
lupdate=$1
ts=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/current.ts"
"$lupdate" -silent "$@" -ts "$work/current.ts" >"$work/log" 2>&1 || {
  cat "$work/log" >&2
  exit 1
}
if ! diff -u "$ts" "$work/current.ts" >&2; then
  echo "$ts: not up to date with the window's sources (- as committed, + as lupdate makes it):" \
    "cmake --build build --target update_translations, then translate what is new" >&2
  exit 1
fi
echo "$ts: up to date with the window's sources"
