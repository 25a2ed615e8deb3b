#!/usr/bin/env bash
# Longer fuzz runs: scripts/fuzz.sh [SECONDS] [TARGET...]
# Builds build-fuzz (ASan, UBSan; libFuzzer when clang is there, else the seeded
# mutation driver) and runs each target for SECONDS (default 600) on seeds from
# the real files. Targets: store symbols sounds links peer script tutorials (default: all).
# Findings stay in build-fuzz/tests/fuzz/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(store symbols sounds links peer script tutorials)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A tree of its own, so the long time set here never reaches the CI trees.
tree=build-fuzz
if [ ! -f "$tree/CMakeCache.txt" ]; then
  if command -v clang++ >/dev/null; then
    CC=clang CXX=clang++ cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTARVELS_SANITIZE=ON -DTARVELS_LIBFUZZER=ON -DTARVELS_BENCH=OFF >/dev/null
  else
    cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELS_SANITIZE=ON \
      -DTARVELS_BENCH=OFF >/dev/null
  fi
fi
cmake -S . -B "$tree" -DTARVELS_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$tree" -j 8 --target $(printf 'fuzz_%s ' "${targets[@]}")
regex=$(printf 'fuzz_%s|' "${targets[@]}")
ctest --test-dir "$tree" -R "^(${regex%|})\$" -j 8 --output-on-failure --timeout $((seconds + 120))
