#!/usr/bin/env bash
# Installs the dependencies, builds Ombrix with its tests and runs the whole suite.
# With --sanitize the build uses AddressSanitizer and UndefinedBehaviorSanitizer;
# with --tsan the suites of the code that runs on several threads (the worker
# pool, the chunk loader, the wire builder, the tracer) are built with
# ThreadSanitizer and run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
dir=build
flags=(-DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRIX_SANITIZE=ON -DOMBRIX_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
if [ "${1:-}" = "--tsan" ]; then
  dir=build-tsan
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRIX_TSAN=ON -DOMBRIX_BENCH=OFF >/dev/null
  suites=(kernel/kernel_tests model/model_tests views/views_tests ZandRay/ray_tests)
  cmake --build "$dir" -j"$(nproc)" --target "${suites[@]##*/}"
  for t in "${suites[@]}"; do
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$dir/tests/$t"
  done
  exit
fi
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
