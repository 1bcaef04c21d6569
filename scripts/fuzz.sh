#!/usr/bin/env bash
# Runs the libFuzzer targets of tests/fuzz, as many at once as there are cores, each for the given time, and
# fails when any of them finds a fault. Usage: scripts/fuzz.sh [seconds per target, default 45] [names...]
# Names are those of tests/fuzz/fuzz_<Name>.cpp (for example NoteLink); without names every target runs.
# The targets live in the clang sanitizer build (build-asan, or $TEMPRIL_ASAN_BUILD), configured here when
# it does not exist yet. Inputs the fuzzers add are kept in <build>/fuzz/corpus/<Name>/ (the seeds in
# tests/fuzz/corpus stay untouched), so a later run goes on from there; a finding leaves its reproducer in
# <build>/fuzz/findings/<Name>/, which `<build>/tests/fuzz/fuzz_<Name> <reproducer>` replays.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/sanitizers.sh
source "$root/scripts/sanitizers.sh"
seconds=${1:-45}
shift || true
dir=$asan_build_dir

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for source in "$root"/tests/fuzz/fuzz_*.cpp; do
        name=$(basename "$source" .cpp)
        names+=("${name#fuzz_}")
    done
fi

[ -f "$dir/CMakeCache.txt" ] || cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${asan_build_args[@]}"
cmake --build "$dir" --parallel "$(nproc)" --target "${names[@]/#/fuzz_}"

# The code under test reads local times and local text; fix both as the tests do.
export TZ=Europe/Berlin LANG=C.UTF-8 LC_ALL=C.UTF-8
work="$dir/fuzz"

run_target() {
    local name=$1
    local corpus="$work/corpus/$name" findings="$work/findings/$name" seeds="$root/tests/fuzz/corpus/$name"
    mkdir -p "$corpus" "$findings"
    [ -d "$seeds" ] || seeds=""
    # A single input that takes 30 s or 2.5 GB is a finding as much as a crash is.
    local status=0
    "$dir/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" ${seeds:+"$seeds"} >"$work/$name.log" 2>&1 || status=$?
    echo "$status" >"$work/$name.status"
}

mkdir -p "$work"
jobs=$(nproc)
for name in "${names[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    rm -f "$work/$name.status"
    run_target "$name" &
done
wait

failed=()
for name in "${names[@]}"; do
    status=$(cat "$work/$name.status" 2>/dev/null || echo "no status")
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo "?")
    if [ "$status" = 0 ]; then
        echo "fuzz_$name: no finding in ${seconds}s ($runs inputs)"
    else
        failed+=("$name")
        echo "fuzz_$name: FINDING (exit $status); log $work/$name.log, reproducer in $work/findings/$name/"
        grep -v -E '^#[0-9]+|^INFO:|^MS:|^[[:space:]]*$' "$work/$name.log" | tail -n 80
    fi
done
[ ${#failed[@]} -eq 0 ] || { echo "Fuzzing found faults in: ${failed[*]}"; exit 1; }
