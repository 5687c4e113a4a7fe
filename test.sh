#!/usr/bin/env bash
# Set-up, build, and every test: the normal build, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
. "$(dirname "$0")/scripts/setup.sh"
bm_install_packages

bm_build build -DBM_TESTS=ON
(cd "$bm_root/build" && ctest --output-on-failure --parallel "$(nproc)")

bm_build build-asan -DBM_TESTS=ON -DCMAKE_BUILD_TYPE=Debug -DBM_SANITIZE=ON
(cd "$bm_root/build-asan" &&
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --parallel "$(nproc)")
echo "All tests passed."
