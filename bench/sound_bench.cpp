#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sound/recorder_backend.hpp"
#include "platform/sound/sound_library.hpp"
#include "platform/sound/speech.hpp"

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

// The six voices of the shoot/don't-shoot game, spoken afresh each time.
void BM_SpeakGameVoices(benchmark::State& state) {
  std::ifstream in(std::filesystem::path(TARVELS_ASSET_DIR) / "sounds" / "games_fof.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<SoundPart> voices;
  for (const auto& r : parseRecipes(text, "games_fof.json"))
    for (const auto& p : r.parts)
      if (p.kind == PartKind::Speech) voices.push_back(p);
  std::size_t samples = 0;
  for (auto _ : state) {
    samples = 0;
    for (const auto& v : voices) samples += speakAfresh(v).size();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["voices"] = static_cast<double>(voices.size());
  state.counters["spoken_ms"] = static_cast<double>(samples) / kFramesPerMs;
}
BENCHMARK(BM_SpeakGameVoices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
