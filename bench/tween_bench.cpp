/*
 * Times single 60 Hz ticks of a TweenEngine that moves 300 in-memory targets. A Scheduler drives
 * the engine: tweens are handed over with to(), and advanceFrames(1) then does the measured work
 * through the targets' named properties. One benchmark keeps the same tweens running, the other
 * replaces them before each tick.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/clock.hpp"
#include "platform/tween/tween_engine.hpp"

using namespace tarvels::platform;

namespace {

// Looks its properties up by name, as a display object does.
class Part : public PropertyTarget {
 public:
  bool getNumber(std::string_view name, double& out) const override {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    out = it->second;
    return true;
  }
  bool setNumber(std::string_view name, double v) override {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    it->second = v;
    return true;
  }

 private:
  // std::less<> lets find() take a string_view directly, without building a std::string for each
  // lookup.
  std::map<std::string, double, std::less<>> values_{
      {"x", 0}, {"y", 0}, {"rotation", 0}, {"alpha", 1}, {"scaleX", 1}, {"scaleY", 1}};
};

// One tick with 300 tweens running on 300 targets (x, y and rotation each).
void BM_TickWith300Tweens(benchmark::State& state) {
  Scheduler clock(60);
  TweenEngine engine(clock);
  std::vector<std::shared_ptr<Part>> parts;
  for (int i = 0; i < 300; ++i) {
    parts.push_back(std::make_shared<Part>());
    // Half a second is 30 ticks, so the tweens repeat to outlast the loop. i % 19 spreads them
    // over easings 0 to 18.
    engine.to(parts.back(), 0.5, {{"x", 100.0 + i}, {"y", by(-20)}, {"rotation", 45}},
              {.ease = static_cast<Ease>(i % 19), .repeat = -1, .yoyo = true});
  }
  // An untimed tick, which keeps the tweens' first one out of the measurement.
  clock.advanceFrames(1);
  for (auto _ : state) clock.advanceFrames(1);
  state.counters["tweens"] = static_cast<double>(engine.tweenCount());
}
BENCHMARK(BM_TickWith300Tweens)->Unit(benchmark::kMicrosecond);

// One tick in which 300 new tweens start, each taking over from a running one.
void BM_TickStarting300Tweens(benchmark::State& state) {
  Scheduler clock(60);
  TweenEngine engine(clock);
  std::vector<std::shared_ptr<Part>> parts;
  for (int i = 0; i < 300; ++i) parts.push_back(std::make_shared<Part>());
  double to = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new end value each round; the tweens being replaced are one tick into their 30.
    to += 1;
    for (auto& p : parts) engine.to(p, 0.5, {{"x", to}, {"y", to}});
    state.ResumeTiming();
    clock.advanceFrames(1);
  }
}
BENCHMARK(BM_TickStarting300Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
