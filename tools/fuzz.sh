#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer over the sanitizer build, in
# build-fuzz) and runs them all at once, each for SECONDS (default 60), from
# the generated seeds and the files of tests/data and the resources. A target
# that finds a fault leaves the input in build-fuzz/findings/ and the script
# fails; the corpora in build-fuzz/corpus/ grow from run to run.
# Usage: bash tools/fuzz.sh [SECONDS [TARGET...]]   (targets: chunk picture options profile script rc cob)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(chunk picture options profile script rc cob)
dir=build-fuzz
cmake -S . -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOMBRIX_SANITIZE=ON -DOMBRIX_FUZZ=ON -DOMBRIX_TESTS=OFF -DOMBRIX_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" --target fuzz_seeds "${targets[@]/#/fuzz_}"

seeds=$dir/seeds
rm -rf "$seeds"
"$dir/fuzz/fuzz_seeds" "$seeds"
mkdir -p "$seeds/picture" "$seeds/rc" "$dir/findings" "$dir/logs"
cp tests/data/pictures/* "$seeds/picture/"
rm -f "$seeds/picture/"*.csv
[ -d tests/data/chunks ] && cp tests/data/chunks/* "$seeds/chunk/"
cp resources/*.ores tests/*/*.ores tests/data/pictures/*.ppm "$seeds/rc/"
mkdir -p "$seeds/cob"
cp tests/data/convert/cob/*.cob "$seeds/cob/"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t"
  "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$t-" "$dir/corpus/$t" "$seeds/$t" >"$dir/logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz_$t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/logs/$t.log" | grep -o '[0-9]*$') runs, clean"
  else
    failed+=("$t")
    echo "fuzz_$t: FAULT (log $dir/logs/$t.log)"
    grep -m1 -A12 'ERROR:\|runtime error\|deadly signal\|Timeout\|out-of-memory' "$dir/logs/$t.log" || true
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "findings in $dir/findings/: ${failed[*]}"; exit 1; }
