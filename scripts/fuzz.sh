#!/usr/bin/env bash
# Longer fuzz runs: scripts/fuzz.sh [SECONDS] [TARGET...]
# With clang, builds build-fuzz with libFuzzer (and ASan, UBSan) and runs each
# target for SECONDS (default 600) on seeds from the real files; without clang,
# runs the seeded mutation driver of build-asan for as long. Targets: store
# symbols sounds links script (default: all). Findings stay in the target's folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(store symbols sounds links script)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if command -v clang++ >/dev/null; then
  tree=build-fuzz
  [ -f "$tree/CMakeCache.txt" ] || CC=clang CXX=clang++ cmake -S . -B "$tree" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELS_SANITIZE=ON -DTARVELS_LIBFUZZER=ON \
    -DTARVELS_BENCH=OFF -DTARVELS_FUZZ_SECONDS="$seconds" >/dev/null
else
  tree=build-asan
  [ -f "$tree/CMakeCache.txt" ] || cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DTARVELS_SANITIZE=ON -DTARVELS_BENCH=OFF >/dev/null
fi
cmake -S . -B "$tree" -DTARVELS_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$tree" -j 8 $(printf -- '--target fuzz_%s ' "${targets[@]}")
regex=$(printf 'fuzz_%s|' "${targets[@]}")
ctest --test-dir "$tree" -R "^(${regex%|})\$" -j 8 --output-on-failure --timeout $((seconds + 120))
