#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The stages, in the
# order they run (each one's wall time is printed at the end):
#   1. packages: what is missing of the Debian packages (tools/install-deps.sh);
#   2. build (gcc): the program, the screenshot tour and the programs of the
#      tests stage 7 runs (build/; no benchmarks: no test runs them);
#   3. naming check: clang-tidy's identifier naming over the layers' sources
#      with the .clang-tidy rules, from build/compile_commands.json
#      (tools/naming-check.sh, JOBS at a time), and its self-test (a name
#      planted against each rule of docs/naming.md is found);
#   4. build (clang): the fuzz targets and the test programs that do not run
#      in the test network, with AddressSanitizer and UBSan (build-fuzz/;
#      VANTREL_LAB_TESTS=OFF leaves the lab's programs out);
#   5. each fuzz target for a short bounded time (libFuzzer, FUZZ_SECONDS),
#      as many side by side as there are jobs;
#   6. the unit tests under AddressSanitizer and UBSan, from the clang build,
#      and the layer table's include check (layer_includes, tools/layer-check.py);
#   7. the integration tests of the gcc build (lab tests run inside the
#      project's own network namespaces, see tools/lab), the simulator's
#      tests, and the unit tests whose checks differ under a sanitizer
#      (label plain: a clock shifted under the program, freed memory
#      searched for secrets); every other unit test ran in stage 6;
#   8. the SDK's unit and lab tests and the application core's unit tests
#      (camera lanes and walks) under ThreadSanitizer (a third, clang build
#      of those three test programs alone, build-tsan/).
# The three builds keep line tables only as debug information
# (VANTREL_LINE_TABLES): the reports keep functions, files and lines, and
# the builds take about a third less time.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-15}

# Each stage's wall time, printed together at the end (and on a failure,
# up to the stage that failed), so the cost of each part is known.
STAGE_NAMES=()
STAGE_TIMES=()
STAGE_NAME=""
STAGE_START=$SECONDS
TOTAL_START=$SECONDS
stage() {
  if [ -n "$STAGE_NAME" ]; then
    STAGE_NAMES+=("$STAGE_NAME")
    STAGE_TIMES+=($((SECONDS - STAGE_START)))
  fi
  STAGE_NAME="$1"
  STAGE_START=$SECONDS
  [ -z "$1" ] || echo "== $1"
}
report_times() {
  local rc=$?
  stage ""
  echo "== stage times"
  local i
  for i in "${!STAGE_NAMES[@]}"; do
    printf '%6ds  %s\n' "${STAGE_TIMES[$i]}" "${STAGE_NAMES[$i]}"
  done
  printf '%6ds  total%s\n' $((SECONDS - TOTAL_START)) "$([ "$rc" -eq 0 ] || echo " (failed)")"
}
trap report_times EXIT

stage "packages"
bash tools/install-deps.sh

stage "build (gcc)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BENCH=OFF \
  -DVANTREL_LINE_TABLES=ON >/dev/null
# The program, the screenshot tour, and the programs of the tests this build
# runs (GCC_TESTS below): the unit tests run once, under the sanitizers of
# the clang build. A test's program is a file its command names in this
# build tree, made by the target of the file's name.
GCC_TESTS='lab|sim|plain'
mapfile -t gcc_targets < <(ctest --test-dir build -N -L "$GCC_TESTS" --show-only=json-v1 |
  python3 -c '
import json, os, subprocess, sys
build = os.path.realpath(sys.argv[1])
help = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"],
                      capture_output=True, text=True, check=True).stdout
targets = {line.split(":")[0] for line in help.splitlines()}
names = set()
for test in json.load(sys.stdin)["tests"]:
    # Before its program is built, ctest names no command for a test whose
    # program is its first word: the test is then named after its program.
    if not test.get("command") and test["name"] in targets:
        names.add(test["name"])
    for word in test.get("command") or []:
        path = os.path.realpath(word)
        name = os.path.basename(path)
        if os.path.isabs(word) and path.startswith(build + os.sep) and name in targets:
            names.add(name)
print("\n".join(sorted(names)))
' build)
cmake --build build -j "$JOBS" --target vantrel screenshottour check_screenshots "${gcc_targets[@]}"

stage "naming check (clang-tidy)"
JOBS="$JOBS" bash tools/naming-check.sh build
JOBS="$JOBS" bash tools/naming-check.sh --self-test build

stage "build (clang: fuzz targets and sanitized tests)"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_FUZZ=ON -DVANTREL_BENCH=OFF \
  -DVANTREL_LAB_TESTS=OFF -DVANTREL_LINE_TABLES=ON >/dev/null
cmake --build build-fuzz -j "$JOBS"

stage "fuzz targets (${FUZZ_SECONDS}s each, $JOBS at a time)"
# Each target is one process on one core: they run side by side, as many at
# a time as there are jobs, and each one's last lines are printed when it
# ends. A target that fails (a crash, a leak, a timeout) fails the stage.
fuzz_one() {
  local f=$1 name work seeds rc=0
  name=$(basename "$f")
  work=$(mktemp -d)
  seeds=fuzz/corpus/$name
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  "$f" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=0 "$work" >"$work.log" 2>&1 || rc=$?
  { echo "-- $name"; tail -n 3 "$work.log"; }
  [ "$rc" -eq 0 ] || { echo "-- $name failed ($rc):"; tail -n 60 "$work.log"; }
  rm -rf "$work" "$work.log"
  return "$rc"
}
export -f fuzz_one
export FUZZ_SECONDS
for f in build-fuzz/fuzz/fuzz_*; do
  if [ -f "$f" ] && [ -x "$f" ]; then echo "$f"; fi
done | xargs -r -P "$JOBS" -I{} bash -c 'fuzz_one "$1"' _ {}

stage "tests under AddressSanitizer and UBSan"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  ctest --test-dir build-fuzz --output-on-failure -j "$JOBS" -LE 'lab|sim'

stage "tests"
ctest --test-dir build --output-on-failure -j "$JOBS" -L "$GCC_TESTS"

stage "SDK and application core tests under ThreadSanitizer"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-tsan -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TSAN=ON -DVANTREL_BENCH=OFF \
  -DVANTREL_LINE_TABLES=ON >/dev/null
cmake --build build-tsan -j "$JOBS" --target test_sdk test_sdk_lab test_fennick
# Only the SDK's two test programs and the application core's unit tests
# (loopback only: the camera lanes, lane walks and owed stops) are built.
# The lab test runs through the same tools/lab wrapper as in the gcc
# build (CTest's command line), and the environment reaches the test
# program. Qt's own synchronisation is stated
# by tests/tsan_support.cpp, linked into these programs; tests/tsan.supp
# lists what remains inside Qt. One program at a time: the lab's time
# bounds allow for the sanitizer's slowdown, not for a second program.
TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -R '^test_(sdk|sdk_lab|fennick)$'
