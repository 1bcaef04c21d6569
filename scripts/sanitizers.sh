# shellcheck shell=bash disable=SC2034
# Sourced by test.sh and fuzz.sh: the sanitizers' run-time options, and the one clang build that serves both
# the AddressSanitizer/UndefinedBehaviorSanitizer test run and the fuzz targets.
asan_build_dir=${TEMPRIL_ASAN_BUILD:-"$root/build-asan"}
asan_build_args=(-DCMAKE_CXX_COMPILER=clang++ -DTEMPRIL_SANITIZE="address;undefined" -DTEMPRIL_FUZZ=ON
    -DTEMPRIL_BUILD_BENCH=OFF)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:suppressions=$root/tests/sanitizers/asan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/sanitizers/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/sanitizers/tsan.supp"
