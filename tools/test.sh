#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   1. the unit and integration tests (gcc build; lab tests run inside the
#      project's own network namespaces, see tools/lab),
#   2. each fuzz target for a short bounded time (clang, libFuzzer), and
#   3. the unit tests again under AddressSanitizer and UBSan, from the same
#      clang build as the fuzz targets, and
#   4. the SDK's unit and lab tests under ThreadSanitizer (a third, clang
#      build of the SDK's test programs alone).
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-15}

bash tools/install-deps.sh

echo "== build (gcc)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"

echo "== build (clang: fuzz targets and sanitized tests)"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_FUZZ=ON -DVANTREL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$JOBS"

echo "== fuzz targets (${FUZZ_SECONDS}s each)"
for f in build-fuzz/fuzz/fuzz_*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  name=$(basename "$f")
  work=$(mktemp -d)
  seeds=fuzz/corpus/$name
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  echo "-- $name"
  "$f" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=0 "$work" 2>&1 | tail -n 3
  rm -rf "$work"
done

echo "== tests under AddressSanitizer and UBSan"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  ctest --test-dir build-fuzz --output-on-failure -j "$JOBS" -LE 'lab|sim'

echo "== tests"
ctest --test-dir build --output-on-failure -j "$JOBS"

echo "== SDK tests under ThreadSanitizer"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-tsan -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TSAN=ON -DVANTREL_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$JOBS" --target test_sdk test_sdk_lab
# Only the SDK's two test programs are built. The lab test runs through the
# same tools/lab wrapper as in the gcc build (CTest's command line), and the
# environment reaches the test program. Qt's own synchronisation is stated
# by tests/tsan_support.cpp, linked into these programs; tests/tsan.supp
# lists what remains inside Qt. One program at a time: the lab's time
# bounds allow for the sanitizer's slowdown, not for a second program.
TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -R '^test_sdk(_lab)?$'
