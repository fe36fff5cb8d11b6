#!/usr/bin/env bash
# Naming check: clang-tidy's readability-identifier-naming over the
# program's own sources, with the rules of the .clang-tidy files (the root's
# shared rules and each layer folder's own). Fails on any finding.
#
#   tools/naming-check.sh [build-dir]      (default: build)
#   tools/naming-check.sh --self-test [build-dir]
#                                          the check itself, on planted names
#
# The build directory must have been configured (CMake writes
# compile_commands.json there) and built far enough for its generated
# headers (ui_*.h) to exist. JOBS clang-tidy processes run at once (default:
# the number of processors).
#
# What is checked: the declarations of every header (.h, .hpp) of a layer folder (not
# the tests, benchmarks, fuzz targets and tools, not generated files), each
# header once, through one generated source per folder that includes them
# all; that is where the classes, their members and the functions other
# files call are named. A header is checked with its own folder's rules.
# Parsing Qt's headers is most of the cost, so one parse per folder keeps
# the stage short (about a minute on two cores) where one per source would
# take several. The gcc build's precompiled header is left out of the
# commands: clang cannot read it, and every header includes what it uses.
#
# The self-test (tools/naming-plants.py) runs the same check over a tree of
# its own: a copy of the .clang-tidy files with, in each layer folder and
# for each group, a header that plants a name breaking each rule of the
# folder's row in docs/naming.md and a name keeping it; every planted name
# must be found, and nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

if [ "${1:-}" = "--self-test" ]; then
  plants=$(mktemp -d)
  trap 'rm -rf "$plants"' EXIT
  python3 tools/naming-plants.py write "$plants"
  NAMING_TREE=$plants bash tools/naming-check.sh "${2:-build}" >"$plants/out" 2>&1 || true
  python3 tools/naming-plants.py judge "$plants" "$plants/out"
  exit
fi

# The tree whose headers and rules are checked: this one, or the
# self-test's (its folders' compile flags still come from this build).
TREE=${NAMING_TREE:-$ROOT}
BUILD=${1:-build}
JOBS=${JOBS:-$(nproc)}
FOLDERS="core_base sdk fennick forms params ui video liveview search shell app"
TIDY=${CLANG_TIDY:-clang-tidy-14}

if [ ! -f "$BUILD/compile_commands.json" ]; then
  echo "naming-check: $BUILD/compile_commands.json is missing: configure the build first" >&2
  exit 2
fi

work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

# One source per folder that includes every header of the folder (those
# with an include guard; a list meant to be included several times is left
# out), compiled with the flags of one of the folder's own sources, and a
# compile database of those sources without the precompiled header.
#
# A folder may name groups of its headers whose classes follow other rules
# (docs/naming.md names them): a file <folder>/.clang-tidy.<group> that
# lists the headers on a line "# Headers: <glob> ..." and holds the
# CheckOptions that differ from the folder's. A group's headers are checked
# through a source of their own, with the root's, the folder's and the
# group's options merged (the group's win); each header is reported by its
# own group's run alone.
python3 - "$BUILD/compile_commands.json" "$work" "$ROOT" "$TREE" $FOLDERS <<'PY'
import fnmatch, glob, json, os, re, sys
database, work, root, tree, folders = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
OPTION = re.compile(r"^\s*-\s*\{\s*key:\s*([\w.-]+),\s*value:\s*('[^']*'|[^}\s]*)\s*\}")

def options(path):
    found = {}
    for line in open(path, encoding="utf-8"):
        match = OPTION.match(line)
        if match:
            found[match.group(1)] = match.group(2)
    return found

units = []       # (unit, headers it reports, config file or "")
entries = []
database_entries = json.load(open(database))
for folder in folders:
    sources = [e for e in database_entries
               if e["file"].startswith(f"{root}/{folder}/") and e["file"].endswith(".cpp")]
    if not sources:
        continue
    headers = []
    for path in sorted(glob.glob(f"{tree}/{folder}/**/*.h", recursive=True)
                       + glob.glob(f"{tree}/{folder}/**/*.hpp", recursive=True)):
        text = open(path, encoding="utf-8", errors="replace").read()
        if "#pragma once" in text or re.search(r"^#ifndef\s", text, re.M):
            headers.append(path)
    groups = []
    for config in sorted(glob.glob(f"{tree}/{folder}/.clang-tidy.*")):
        group = config.rsplit(".", 1)[1]
        text = open(config, encoding="utf-8").read()
        match = re.search(r"^# Headers:(.*)$", text, re.M)
        if not match:
            sys.exit(f"naming-check: {config} names no headers (# Headers: ...)")
        patterns = match.group(1).split()
        members = [h for h in headers
                   if any(fnmatch.fnmatch(os.path.relpath(h, f"{tree}/{folder}"), p) for p in patterns)]
        if not members:
            sys.exit(f"naming-check: {config}: no header of {folder}/ matches {' '.join(patterns)}")
        merged = {}
        for layer in (f"{tree}/.clang-tidy", f"{tree}/{folder}/.clang-tidy", config):
            merged.update(options(layer))
        merged_path = f"{work}/{folder}.{group}.clang-tidy"
        with open(merged_path, "w") as out:
            out.write("Checks: '-*,readability-identifier-naming'\nCheckOptions:\n")
            out.writelines(f"  - {{ key: {k}, value: {v} }}\n" for k, v in merged.items())
        groups.append((group, members, merged_path))
    grouped = {h for _g, members, _c in groups for h in members}
    plan = [(folder, headers, [h for h in headers if h not in grouped], "")]
    plan += [(f"{folder}.{g}", members, members, c) for g, members, c in groups]
    for name, included, reported, config in plan:
        unit = f"{work}/{name}_headers.cpp"
        with open(unit, "w") as out:
            out.write("".join(f'#include "{h}"\n' for h in included))
        entry = dict(sources[0])
        command = re.sub(r" -include \S*cmake_pch\.hxx", "", entry["command"]).replace(" -Winvalid-pch", "")
        command = re.sub(r" -o \S+", " -o /dev/null", command)
        entry["command"] = command.replace(" -c " + entry["file"], " -c " + unit)
        entry["file"] = unit
        entries.append(entry)
        with open(f"{work}/{name}_headers.reported", "w") as out:
            out.write("".join(h + "\n" for h in reported))
        units.append(f"{unit} {folder} {config or '-'}")
json.dump(entries, open(work + "/compile_commands.json", "w"))
open(work + "/files", "w").write("".join(u + "\n" for u in units))
PY

count=$(wc -l < "$work/files")
echo "naming-check: the headers of $count folders and groups, $JOBS at a time"

# One clang-tidy per folder or group, reporting the headers of that folder
# or group only (a group's headers with its merged options).
check_one() {
  local unit=$1 folder=$2 config=$3 out
  [ "$config" != "-" ] || config=""
  out=$(mktemp "$work/out.XXXXXX")
  "$TIDY" -p "$work" --quiet --checks='-*,readability-identifier-naming' \
    --warnings-as-errors='readability-identifier-naming' \
    ${config:+--config-file="$config"} \
    --header-filter="^$TREE/$folder/" "$unit" >"$out.all" 2>&1 || true
  # Findings in the headers this unit reports, and anything that is no
  # naming finding (a header that does not compile).
  python3 - "$out.all" "${unit%.cpp}.reported" >"$out" <<'PY'
import re, sys
reported = set(open(sys.argv[2]).read().split())
for line in open(sys.argv[1], errors="replace"):
    match = re.match(r"^(/[^:]+):\d+:\d+: (warning|error): ", line)
    if not match:
        continue
    if "[readability-identifier-naming" not in line or match.group(1) in reported:
        print(line, end="")
PY
  rm -f "$out.all"
  [ ! -s "$out" ] || echo "$unit" >>"$work/failed"
}
export -f check_one
export ROOT TREE TIDY work
xargs -a "$work/files" -P "$JOBS" -L 1 bash -c 'check_one "$0" "$1" "$2"' || true
cat "$work"/out.* 2>/dev/null | grep -E "(warning|error):" | sort -u >"$work/findings" || true

if [ -s "$work/failed" ]; then
  cat "$work/findings"
  echo "naming-check: $(wc -l < "$work/findings") finding(s) in $(wc -l < "$work/failed") source(s)" >&2
  exit 1
fi
echo "naming-check: no findings"
