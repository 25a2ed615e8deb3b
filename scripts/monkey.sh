#!/usr/bin/env bash
# Long monkey runs on the app under AddressSanitizer and UndefinedBehaviorSanitizer:
#   scripts/monkey.sh SEEDS EVENTS [FIRST_SEED]
# Plays SEEDS seeded streams of EVENTS steps each, reports the screens reached,
# and for a failure writes a short reproducer script (the headless runner's
# format) to build-asan/monkey-runs/. JOBS (default 4) runs seeds side by side;
# TREE=build uses the plain build instead (faster, without the sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:?usage: scripts/monkey.sh SEEDS EVENTS [FIRST_SEED]}
events=${2:?usage: scripts/monkey.sh SEEDS EVENTS [FIRST_SEED]}
first=${3:-1}
tree=${TREE:-build-asan}
jobs=${JOBS:-4}
if [ ! -f "$tree/CMakeCache.txt" ]; then
  if [ "$tree" = build-asan ]; then
    cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVELS_SANITIZE=ON -DTARVELS_BENCH=OFF >/dev/null
  else
    cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
fi
cmake --build "$tree" -j 8 --target tarvels_monkey
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
out="$tree/monkey-runs"
mkdir -p "$out"
# Seeds split into JOBS ranges, one process each.
per=$(( (seeds + jobs - 1) / jobs ))
pids=()
for ((j = 0; j < jobs; j++)); do
  from=$(( first + j * per ))
  count=$(( seeds - j * per < per ? seeds - j * per : per ))
  [ "$count" -gt 0 ] || break
  "$tree/tests/monkey/tarvels_monkey" "$count" "$events" --first-seed "$from" --out "$out/part-$j" \
    > "$out/part-$j.log" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
cat "$out"/part-*.log | grep -v '^seed ' | grep -v '^events run\|^screens reached\|^not reached' || true
total=$(cat "$out"/part-*.log | awk '/^events run:/ {s += $3} END {print s + 0}')
reached=$(cat "$out"/part-*.log | grep -h '^seed ' | wc -l)
echo "seeds played: $reached, events run: $total"
grep -h '^screens reached\|^not reached\|FAILED' "$out"/part-*.log || true
exit $status
