#!/usr/bin/env bash
# Builds everything, runs every test and then the end-to-end run. With CI=true (or --sanitizers)
# the tests also run in an AddressSanitizer/UndefinedBehaviorSanitizer build and a ThreadSanitizer
# build, and each fuzz target runs for a fixed time on its seed corpus (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --test

jobs=$(nproc)
# A compiler cache when one is installed: paths under the checkout are hashed relative to it, so
# that clones at other places share what was compiled before. Without one everything compiles.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# How long each stage took, printed when the run ends, also when a stage failed.
stages=()
current=""
stage() {  # name, command...
  local start=$SECONDS
  current=$1; shift
  "$@"
  stages+=("$(printf '%-24s %5d s' "$current" $((SECONDS - start)))")
  current=""
}
print_stages() {
  echo "Stage times:"
  [ ${#stages[@]} -eq 0 ] || printf '  %s\n' "${stages[@]}"
  [ -z "$current" ] || echo "  $current: failed"
}
trap print_stages EXIT
run_suite() {  # build directory, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMVT330_TESTS=ON "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" ${CTEST_ARGS:-})
}

sanitizers=${CI:-false}
[ "${1:-}" = "--sanitizers" ] && sanitizers=true

stage "build and tests" run_suite build
# The real program under Xvfb, driven by X input events against the standalone simulator.
stage "end-to-end run" tests/e2e/run.sh build
if [ "$sanitizers" = true ]; then
  # The sanitizer builds compile at -O1 with line tables only: a quarter to two fifths less compile
  # time than -O2 -g, the same checks, and reports that still name files, lines and inlined calls.
  light=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    stage "AddressSanitizer/UBSan" run_suite build-asan -DSANITIZE=address,undefined "${light[@]}"
  TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" \
    stage "ThreadSanitizer" run_suite build-tsan -DSANITIZE=thread "${light[@]}"
  stage "fuzz targets" scripts/fuzz.sh
fi
