#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/sound/recorder_backend.hpp"
#include "platform/sound/sound_library.hpp"

namespace {

using namespace tarvels::platform;

// Start-up cost of the sound library: parse and synthesise every recipe in
// assets/sounds (target: under 200 ms).
void BM_LoadSoundLibrary(benchmark::State& state) {
  const auto dir = std::filesystem::path(TARVELS_ASSET_DIR) / "sounds";
  Scheduler clock;
  RecorderBackend backend(clock);
  std::size_t count = 0;
  for (auto _ : state) {
    SoundLibrary lib(clock, backend);
    lib.loadFolder(dir);
    count = lib.names().size();
    benchmark::DoNotOptimize(count);
  }
  state.counters["sounds"] = static_cast<double>(count);
}
BENCHMARK(BM_LoadSoundLibrary)->Unit(benchmark::kMillisecond);

// One gunshot, the heaviest kind, as a per-recipe cost for when the library grows.
void BM_SynthesizeShot(benchmark::State& state) {
  auto recipes = parseRecipes(
      R"({"sounds": {"S": {"kind": "shot", "bodyMs": 35, "decayMs": 520, "thumpHz": 70, "thump": 0.6}}})",
      "bench.json");
  for (auto _ : state) benchmark::DoNotOptimize(synthesize(recipes[0]));
}
BENCHMARK(BM_SynthesizeShot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
