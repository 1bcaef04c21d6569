#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build, and one under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

jobs=$(nproc)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:suppressions=$root/tests/sanitizers/asan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/sanitizers/ubsan.supp"

run_suite() {
    local dir=$1; shift
    "$root/scripts/build.sh" "$dir" "$@"
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600
}

echo "== normal build"
run_suite "$root/build-test"
echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
run_suite "$root/build-asan" -DTEMPRIL_SANITIZE="address;undefined" -DTEMPRIL_BUILD_BENCH=OFF
