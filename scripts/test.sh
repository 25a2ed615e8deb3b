#!/usr/bin/env bash
# Installs what is needed, builds twice (warnings as errors; then with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test in both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export SDL_AUDIODRIVER=dummy
# -g1: line tables only, enough for a failure's stack, and a third less to
# compile than full debug information.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DTARVELS_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
# The first tree's tests run while the sanitizer tree builds at a lower
# priority, which fills the cores the tests leave idle; its log is printed
# whole when they end, so the two do not interleave.
mkdir -p build/Testing
ctest --test-dir build --output-on-failure -j "$jobs" >build/Testing/ctest.log 2>&1 &
plain=$!
# The code under test at -O1 (the sanitizers still see every access, and the
# tests run twice as fast as at -O0), the test programs at -O0, which compile
# three times as fast.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
  -DTARVELS_TEST_FLAGS=-O0 -DTARVELS_WERROR=ON -DTARVELS_SANITIZE=ON -DTARVELS_BENCH=OFF >/dev/null
built=0
nice -n 10 cmake --build build-asan -j "$jobs" || built=$?
passed=0
wait "$plain" || passed=$?
cat build/Testing/ctest.log
[ "$passed" -eq 0 ] || exit "$passed"
[ "$built" -eq 0 ] || exit "$built"
# The first run's times order the second's (the longest start first), so a
# slow test is not left to run alone at the end.
mkdir -p build-asan/Testing/Temporary
cp build/Testing/Temporary/CTestCostData.txt build-asan/Testing/Temporary/ 2>/dev/null || true
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
