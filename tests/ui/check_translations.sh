#!/usr/bin/env bash
# Every translatable text of the program's sources (the toolkit in ui/, the
# search tab in search/, the configuration tab and its forms in params/, the
# camera-form base in forms/, the
# main window in shell/, the program in app/, the application core's error
# texts in fennick/, the video widgets in video/, the live view in liveview/) is in the
# Chinese translation and translated: lupdate merges the sources into a copy
# of lg_zh.ts; a text it had to add, or one left unfinished, fails the check.
set -euo pipefail
src=${1:?source folder}
lupdate=${2:-lupdate}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src/resources/translations/lg_zh.ts" "$work/lg_zh.ts"
"$lupdate" -silent -locations none "$src/ui" "$src/search" "$src/params" "$src/forms" "$src/shell" "$src/app" "$src/fennick" "$src/video" "$src/liveview" -ts "$work/lg_zh.ts" >/dev/null
if grep -n 'type="unfinished"' "$work/lg_zh.ts"; then
  echo "texts missing from or unfinished in resources/translations/lg_zh.ts (above)" >&2
  exit 1
fi
echo "lg_zh.ts holds every text of ui/, search/, params/, forms/, shell/, app/, fennick/, video/ and liveview/, translated"
