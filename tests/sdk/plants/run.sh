#!/usr/bin/env bash
# Mutation check of the kept values' property test
# (KeptValueProperty.EveryWrittenTypeIsTheCodecsDocumentWithTheCamerasTexts,
# tests/sdk/test_sdk_keep_property.cpp): each patch in this folder plants one
# fault of a save's write on purpose (a password on a path that loses the
# read, a text cut or changed, a text of another element or entry, a number
# read as octal, a control character sent), and the property test must
# fail on it at the seeds CI runs.
#
#   bash tests/sdk/plants/run.sh [--seeds N] [--jobs N] [--work DIR] [PLANT.patch ...]
#
# The tree checked is the caller's HEAD plus its uncommitted changes to
# tracked files, copied into a tree of its own (WORK/src, kept between runs
# so that WORK/build stays incremental); the caller's working tree is only
# read. The unpatched copy must pass first; then each plant is applied,
# test_sdk rebuilt, the property test run with N seeds (VANTREL_KEEP_SEEDS,
# default 6) and the plant reverted. Exit status 0 when every plant was
# caught, 1 when one was not, 2 when the unpatched tree fails or a plant
# does not apply or build. Run by hand, not in CI (a build per plant).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(git -C "$here" rev-parse --show-toplevel)
seeds=6
jobs=3
work="${TMPDIR:-/tmp}/vantrel-sdk-plants-$(id -u)"
plants=()
while [ $# -gt 0 ]; do
    case "$1" in
    --seeds) seeds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d'; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) plants+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"); shift ;;
    esac
done
if [ ${#plants[@]} -eq 0 ]; then
    plants=("$here"/*.patch)
fi
# shellcheck source=../../support/plants_copy.sh
source "$repo/tests/support/plants_copy.sh"
plants_copy "$repo" "$work" -DVANTREL_BENCH=OFF

# Builds test_sdk; false when it does not build.
build_tests() {
    nice -n 19 ninja -C "$build" -j"$jobs" tests/test_sdk > "$logs/build-$1.log" 2>&1
}

# Runs the property test; prints the number of failures it reports.
run_property() {
    QT_QPA_PLATFORM=offscreen VANTREL_KEEP_SEEDS="$seeds" nice -n 19 "$build/tests/test_sdk" \
        --gtest_filter='KeptValueProperty.EveryWrittenTypeIsTheCodecsDocumentWithTheCamerasTexts' \
        --gtest_color=no > "$logs/test-$1.log" 2>&1 || true
    grep -ac 'Failure$' "$logs/test-$1.log" || true
}

echo "seeds: $seeds; logs: $logs"
if ! build_tests unplanted; then
    echo "the unplanted tree does not build: $logs/build-unplanted.log"
    exit 2
fi
base=$(run_property unplanted)
if [ "$base" != 0 ]; then
    echo "unplanted: FAILS ($base failures, $logs/test-unplanted.log): no plant can be judged"
    exit 2
fi
echo "unplanted: passes"
status=0
for plant in "${plants[@]}"; do
    name=$(basename "$plant" .patch)
    if ! git -C "$src" apply "$plant"; then
        echo "$name: does not apply"
        status=2
        continue
    fi
    if build_tests "$name"; then
        failing=$(run_property "$name")
        if [ "$failing" -gt 0 ]; then
            echo "$name: caught ($failing failures, $logs/test-$name.log)"
        else
            echo "$name: NOT caught"
            [ "$status" -eq 0 ] && status=1
        fi
    else
        echo "$name: does not build ($logs/build-$name.log)"
        status=2
    fi
    git -C "$src" apply -R "$plant"
done
exit "$status"
