#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz and runs each for a fixed time on a copy of its seed corpus in fuzz/corpus/<target>.
# A crash, a leak, a timeout or running out of memory fails the run; the input that did it is kept
# in build-fuzz/findings/<target>/ (reproduce: build-fuzz/fuzz/fuzz_<target> <that file>).
#   scripts/fuzz.sh           every target for FUZZ_SECONDS seconds (default 60), side by side
#   scripts/fuzz.sh --seeds   rewrites the seed corpus from the project's own writers
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "" | --seeds) ;;
  *) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
esac
scripts/setup-debian.sh --fuzz

dir=build-fuzz
targets=(preset_reader frame_parser update_frames filter_text measurement_fit)
seconds=${FUZZ_SECONDS:-60}

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON \
  -DMVT330_TESTS=OFF >/dev/null
if [ "${1:-}" = "--seeds" ]; then
  cmake --build "$dir" -j "$(nproc)" --target fuzz_seed_corpus
  exec "$dir/fuzz/fuzz_seed_corpus" fuzz/corpus
fi
# Only the fuzz targets and the few libraries below them: none of the Qt code.
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# New inputs go to a copy: the committed corpus stays as its generator wrote it.
pids=()
for target in "${targets[@]}"; do
  rm -rf "$dir/corpus/$target" "$dir/findings/$target"
  mkdir -p "$dir/corpus/$target" "$dir/findings/$target"
  cp fuzz/corpus/"$target"/* "$dir/corpus/$target/"
  "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$target/" "$dir/corpus/$target" >"$dir/findings/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/findings/$target.log")
    echo "fuzz_$target: no finding in ${seconds} s, ${runs:-?} inputs run"
  else
    failed=1
    echo "fuzz_$target FAILED; its output ends:" >&2
    tail -n 40 "$dir/findings/$target.log" >&2
    for input in "$dir/findings/$target"/*; do
      [ -e "$input" ] && echo "fuzz_$target: failing input kept in $input" >&2
    done
  fi
done
exit "$failed"
