#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build (gcc), and one clang build
# under AddressSanitizer and UndefinedBehaviorSanitizer that also holds the fuzz targets, each of which then
# runs for a while; then the tests of the code that shares state between threads (the UI hand-off and its marks
# for ThreadSanitizer, the local server's client threads, a connection used on two threads, the cancelling of
# transfers, the export's digest workers, the account loader, the note search thread, the Accounts dialog and the
# end-to-end runs) under ThreadSanitizer, building only what they need.
# TEMPRIL_FUZZ_SECONDS sets each fuzz target's time (default 45). Each phase's duration is printed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/sanitizers.sh
source "$root/scripts/sanitizers.sh"
jobs=$(nproc)
fuzz_seconds=${TEMPRIL_FUZZ_SECONDS:-45}

durations=()
report_durations() {
    echo "== phase durations on ${jobs} cores: wall time, and the processor time it took (which shows what a"
    echo "== machine with fewer cores, or a busy one, would need)"
    printf '%s\n' "${durations[@]}"
}
trap report_durations EXIT

# Processor seconds of the finished child processes of this script, their own children included.
cpu_seconds() {
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($16 + $17) / hz }' "/proc/$$/stat"
}

minutes() {
    printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

phase() {
    local name=$1 start=$SECONDS start_cpu status=0
    start_cpu=$(cpu_seconds)
    shift
    echo "== $name"
    "$@" || status=$?
    local took=$((SECONDS - start)) cpu=$(($(cpu_seconds) - start_cpu))
    durations+=("$(printf '%-58s %7s  cpu %7s%s' "$name" "$(minutes $took)" "$(minutes $cpu)" \
        "$([ $status -eq 0 ] || echo "  (failed)")")")
    echo "== $name: done in ${took} s"
    return $status
}

run_tests() {
    local dir=$1
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600 ${2:+-R "$2"}
}

tsan_programs="tempril_platform_tests tempril_noteservice_tests tempril_app_tests tempril_e2e_tests"
tsan_filter="SyncCall|ThreadHandOff|DdeServer|NoteSearch|ConnectedOnOneThread|CurlHttpTransport|NoteExport|AccountLoader|AccountListForm|EndToEnd"

phase "dependencies" "$root/scripts/install-deps.sh" all
phase "normal build" "$root/scripts/build.sh" "$root/build-test"
phase "normal tests" run_tests "$root/build-test"
phase "ASan/UBSan build (clang, with the fuzz targets)" "$root/scripts/build.sh" "$asan_build_dir" \
    "${asan_build_args[@]}"
phase "ASan/UBSan tests" run_tests "$asan_build_dir"
phase "fuzz runs (${fuzz_seconds} s per target)" "$root/scripts/fuzz.sh" "$fuzz_seconds"
phase "ThreadSanitizer build ($tsan_programs)" env TEMPRIL_BUILD_TARGETS="$tsan_programs" \
    "$root/scripts/build.sh" "$root/build-tsan" -DTEMPRIL_SANITIZE=thread -DTEMPRIL_BUILD_BENCH=OFF
phase "ThreadSanitizer tests (threaded code)" run_tests "$root/build-tsan" "$tsan_filter"
