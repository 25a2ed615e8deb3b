// The submachine guns on their real screens, reached through the carousel and
// fired by a finger on the trigger with the magazine kept full (see
// screen_scene.hpp for what each run reports): a burst held for three seconds
// and bursts of three quarters of a second. The frame budget is 4 ms on one core.
#include <benchmark/benchmark.h>

#include "screen_scene.hpp"

namespace {

using namespace tarvels::bench;

void BM_MP5HeldBurst(benchmark::State& state) { heldBurst(state, kMP5); }
void BM_MP5Bursts(benchmark::State& state) { bursts(state, kMP5); }
void BM_MP9HeldBurst(benchmark::State& state) { heldBurst(state, kMP9); }
void BM_MP9Bursts(benchmark::State& state) { bursts(state, kMP9); }
void BM_SMGHeldBurst(benchmark::State& state) { heldBurst(state, kSMG); }
void BM_SMGBursts(benchmark::State& state) { bursts(state, kSMG); }
void BM_P90HeldBurst(benchmark::State& state) { heldBurst(state, kP90); }
void BM_P90Bursts(benchmark::State& state) { bursts(state, kP90); }
void BM_AUGHeldBurst(benchmark::State& state) { heldBurst(state, kAUG); }
void BM_AUGBursts(benchmark::State& state) { bursts(state, kAUG); }
BENCHMARK(BM_MP5HeldBurst)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MP5Bursts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MP9HeldBurst)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MP9Bursts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_SMGHeldBurst)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_SMGBursts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_P90HeldBurst)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_P90Bursts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_AUGHeldBurst)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_AUGBursts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
