#!/usr/bin/env bash
# Mutation check of the forms' model tests (EveryPage/* in
# tests/params_forms/test_everypage.cpp): each patch in this folder plants
# one fault in the product on purpose, and the model tests must fail on it.
#
#   bash tests/params_forms/plants/run.sh [--seeds N|ci] [--jobs N] [--shards N]
#        [--filter GTEST_FILTER] [--work DIR] [PLANT.patch ...]
#
# The tree checked is the caller's HEAD plus its uncommitted changes to
# tracked files, copied into a tree of its own (WORK/src, a clone kept
# between runs so that WORK/build stays incremental); the caller's working
# tree is only read. The unpatched copy must pass first (where it fails, a
# plant is judged by the cases that fail besides); then each plant is
# applied, test_params_forms rebuilt, the model tests run with N seeds
# (VANTREL_MODEL_SEEDS and VANTREL_SCREEN_SEEDS, default 6; "ci": the
# tests' own seeds, as CI runs them) in SHARDS
# processes (--filter narrows them, default EveryPage/*), and the plant
# reverted. Exit status 0 when every plant was
# caught, 1 when one was not, 2 when the unpatched tree fails or a plant
# does not apply or build. Slow (a full run of the model tests per plant):
# run by hand, not in CI.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(git -C "$here" rev-parse --show-toplevel)
seeds=6
jobs=3
shards=4
filter='EveryPage/*'
work="${TMPDIR:-/tmp}/vantrel-plants-$(id -u)"
plants=()
while [ $# -gt 0 ]; do
    case "$1" in
    --seeds) seeds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --shards) shards="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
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
plants_copy "$repo" "$work"

# Builds the test program; false when it does not build.
build_tests() {
    nice -n 19 ninja -C "$build" -j"$jobs" tests/test_params_forms > "$logs/build-$1.log" 2>&1
}

# Runs the model tests in shards; prints the number of failing cases.
run_model() {
    local name="$1" pids=() i
    # Logs of an earlier run with more shards would count as this one's.
    rm -f "$logs/test-$name-"*.log
    for ((i = 0; i < shards; i++)); do
        # "ci": the tests' own seeds, as CI runs them (no variable set);
        # env, since an expansion to nothing ends the assignments before it.
        env QT_QPA_PLATFORM=offscreen ${seeds_env[@]+"${seeds_env[@]}"} \
            GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" \
            nice -n 19 "$build/tests/test_params_forms" --gtest_filter="$filter" --gtest_color=no \
            > "$logs/test-$name-$i.log" 2>&1 &
        pids+=($!)
    done
    for i in "${pids[@]}"; do
        wait "$i" || true
    done
    # Each failing case is listed once more in the summary: count names.
    cat "$logs/test-$name-"*.log | sed -n 's/^\[  FAILED  \] \(EveryPage\/[^ ,]*\).*/\1/p' | sort -u \
        > "$logs/failed-$name.txt"
    local passed
    passed=$(cat "$logs/test-$name-"*.log | grep -c '^\[  PASSED  \]' || true)
    if [ "$passed" -ne "$shards" ] && [ ! -s "$logs/failed-$name.txt" ]; then
        echo "crashed"
        return
    fi
    wc -l < "$logs/failed-$name.txt"
}

seeds_env=()
if [ "$seeds" != ci ]; then
    seeds_env=(env "VANTREL_MODEL_SEEDS=$seeds" "VANTREL_SCREEN_SEEDS=$seeds")
fi
echo "seeds: $seeds; tests: $filter; logs: $logs"
if ! build_tests unplanted; then
    echo "the unplanted tree does not build: $logs/build-unplanted.log"
    exit 2
fi
base=$(run_model unplanted)
status=0
if [ "$base" = crashed ]; then
    echo "the unplanted test program crashed ($logs/test-unplanted-*.log): no plant can be judged"
    exit 2
elif [ "$base" != 0 ]; then
    # A plant is then judged by the cases that fail besides these.
    echo "unplanted: FAILS ($base failing cases, $logs/failed-unplanted.txt)"
    status=2
else
    echo "unplanted: passes"
fi
for plant in "${plants[@]}"; do
    name=$(basename "$plant" .patch)
    if ! git -C "$src" apply "$plant"; then
        echo "$name: does not apply"
        status=2
        continue
    fi
    if build_tests "$name"; then
        failing=$(run_model "$name")
        beyond=0
        if [ "$failing" != crashed ]; then
            beyond=$(comm -13 "$logs/failed-unplanted.txt" "$logs/failed-$name.txt" | wc -l)
        fi
        if [ "$failing" = crashed ]; then
            echo "$name: caught (the test program crashed: $logs/test-$name-*.log)"
        elif [ "$beyond" -gt 0 ]; then
            echo "$name: caught ($beyond failing cases, $logs/failed-$name.txt)"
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
