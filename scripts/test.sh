#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build, and one under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the tests of the code that shares state between threads
# (the UI hand-off, the account loader, the Accounts dialog and the end-to-end runs) under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

jobs=$(nproc)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:suppressions=$root/tests/sanitizers/asan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/sanitizers/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/sanitizers/tsan.supp"

run_suite() {
    local dir=$1; shift
    "$root/scripts/build.sh" "$dir" "$@"
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600 ${TEMPRIL_CTEST_FILTER:+-R "$TEMPRIL_CTEST_FILTER"}
}

echo "== normal build"
run_suite "$root/build-test"
echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
run_suite "$root/build-asan" -DTEMPRIL_SANITIZE="address;undefined" -DTEMPRIL_BUILD_BENCH=OFF
echo "== ThreadSanitizer build (threaded code)"
TEMPRIL_CTEST_FILTER="SyncCall|AccountLoader|AccountListForm|EndToEnd" \
    run_suite "$root/build-tsan" -DTEMPRIL_SANITIZE=thread -DTEMPRIL_BUILD_BENCH=OFF
