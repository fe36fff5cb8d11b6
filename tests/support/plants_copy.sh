# The tree a mutation check plants its faults in (sourced by the plants'
# run.sh scripts, tests/*/plants/): plants_copy REPO WORK [CMAKE ARGS...]
# makes WORK/src the caller's HEAD plus its uncommitted changes to tracked
# files (a clone kept between runs: checking out rewrites only the files
# that differ, so WORK/build stays incremental; the caller's tree is only
# read), configures WORK/build once with the arguments given, and sets
# src, build and logs.
plants_copy() {
    local repo="$1" work="$2" commit
    shift 2
    src="$work/src"
    build="$work/build"
    logs="$work/logs"
    mkdir -p "$work" "$logs"
    commit=$(git -C "$repo" rev-parse HEAD)
    if [ ! -d "$src/.git" ]; then
        git clone --quiet --no-checkout "$repo" "$src"
    fi
    git -C "$src" fetch --quiet "$repo" "$commit"
    git -C "$src" checkout --quiet --force --detach "$commit"
    git -C "$src" clean -fdq
    git -C "$repo" diff --binary HEAD > "$work/local.diff"
    if [ -s "$work/local.diff" ]; then
        git -C "$src" apply --whitespace=nowarn "$work/local.diff"
        echo "checking $commit with the uncommitted changes of $repo"
    else
        echo "checking $commit"
    fi
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" \
            > "$logs/configure.log"
    fi
}
