#!/usr/bin/env bash
# Builds everything, runs every test and then the end-to-end run. With CI=true (or --sanitizers)
# the tests also run in an AddressSanitizer/UndefinedBehaviorSanitizer build and a ThreadSanitizer
# build, and each fuzz target runs for a fixed time on its seed corpus (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --test

jobs=$(nproc)
run_suite() {  # build directory, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMVT330_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" ${CTEST_ARGS:-})
}

sanitizers=${CI:-false}
[ "${1:-}" = "--sanitizers" ] && sanitizers=true

run_suite build
# The real program under Xvfb, driven by X input events against the standalone simulator.
tests/e2e/run.sh build
if [ "$sanitizers" = true ]; then
  # The sanitizer builds compile at -O1 with line tables only: a quarter to two fifths less compile
  # time than -O2 -g, the same checks, and reports that still name files, lines and inlined calls.
  light=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-asan -DSANITIZE=address,undefined "${light[@]}"
  TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" run_suite build-tsan -DSANITIZE=thread "${light[@]}"
  scripts/fuzz.sh
fi
