#!/usr/bin/env bash
# Naming check: clang-tidy's readability-identifier-naming over the
# program's own sources, with the rules of the .clang-tidy files (the root's
# shared rules and each layer folder's own). Fails on any finding.
#
#   tools/naming-check.sh [build-dir]      (default: build)
#
# The build directory must have been configured (CMake writes
# compile_commands.json there) and built far enough for its generated
# headers (ui_*.h) to exist. JOBS clang-tidy processes run at once (default:
# the number of processors).
#
# What is checked: the declarations of every header of a layer folder (not
# the tests, benchmarks, fuzz targets and tools, not generated files), each
# header once, through one generated source per folder that includes them
# all; that is where the classes, their members and the functions other
# files call are named. A header is checked with its own folder's rules.
# Parsing Qt's headers is most of the cost, so one parse per folder keeps
# the stage short (about a minute on two cores) where one per source would
# take several. The gcc build's precompiled header is left out of the
# commands: clang cannot read it, and every header includes what it uses.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${1:-build}
JOBS=${JOBS:-$(nproc)}
FOLDERS="core_base sdk fennick forms params ui video liveview search shell app"
TIDY=${CLANG_TIDY:-clang-tidy-14}

if [ ! -f "$BUILD/compile_commands.json" ]; then
  echo "naming-check: $BUILD/compile_commands.json is missing: configure the build first" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One source per folder that includes every header of the folder (those
# with an include guard; a list meant to be included several times is left
# out), compiled with the flags of one of the folder's own sources, and a
# compile database of those sources without the precompiled header.
python3 - "$BUILD/compile_commands.json" "$work" "$ROOT" $FOLDERS <<'PY'
import glob, json, os, re, sys
database, work, root, folders = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
entries = []
for folder in folders:
    sources = [e for e in json.load(open(database))
               if e["file"].startswith(f"{root}/{folder}/") and e["file"].endswith(".cpp")]
    if not sources:
        continue
    headers = []
    for path in sorted(glob.glob(f"{root}/{folder}/**/*.h", recursive=True)):
        text = open(path, encoding="utf-8", errors="replace").read()
        if "#pragma once" in text or re.search(r"^#ifndef\s", text, re.M):
            headers.append(path)
    unit = f"{work}/{folder}_headers.cpp"
    with open(unit, "w") as out:
        out.write("".join(f'#include "{h}"\n' for h in headers))
    entry = dict(sources[0])
    command = re.sub(r" -include \S*cmake_pch\.hxx", "", entry["command"]).replace(" -Winvalid-pch", "")
    command = re.sub(r" -o \S+", " -o /dev/null", command)
    entry["command"] = command.replace(" -c " + entry["file"], " -c " + unit)
    entry["file"] = unit
    entries.append(entry)
json.dump(entries, open(work + "/compile_commands.json", "w"))
open(work + "/files", "w").write("".join(e["file"] + "\n" for e in entries))
PY

count=$(wc -l < "$work/files")
echo "naming-check: the headers of $count folders, $JOBS at a time"

# One clang-tidy per folder, reporting that folder's headers only.
check_one() {
  local unit=$1 folder
  folder=$(basename "$unit" _headers.cpp)
  "$TIDY" -p "$work" --quiet --checks='-*,readability-identifier-naming' \
    --warnings-as-errors='readability-identifier-naming' \
    --header-filter="^$ROOT/$folder/" "$unit" >"$(mktemp "$work/out.XXXXXX")" 2>&1 || {
    echo "$unit" >>"$work/failed"
  }
}
export -f check_one
export ROOT TIDY work
xargs -a "$work/files" -P "$JOBS" -n 1 bash -c 'check_one "$0"' || true
cat "$work"/out.* 2>/dev/null | grep -E "(warning|error):" | sort -u >"$work/findings" || true

if [ -s "$work/failed" ]; then
  cat "$work/findings"
  echo "naming-check: $(wc -l < "$work/findings") finding(s) in $(wc -l < "$work/failed") source(s)" >&2
  exit 1
fi
echo "naming-check: no findings"
