// One frame tick of a busy scene and touch hit testing through it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/base/timer.hpp"
#include "platform/core/runtime.hpp"
#include "platform/tween/owner_scope.hpp"

using namespace tarvels::platform;

namespace {
ShapeDef rect(double w, double h) {
  ShapeDef s;
  s.kind = ShapeDef::Kind::Rect;
  s.w = w;
  s.h = h;
  s.fill = Paint::solid({0.3, 0.3, 0.3, 1});
  return s;
}

// 1000 objects: 50 parts of 20 pieces each, a few of them multi-frame clips.
struct Scene {
  // Declared before scope, which is built on its tweens; members are destroyed in reverse order,
  // so the runtime outlives the scope.
  Runtime rt;
  std::vector<std::shared_ptr<Sprite>> pieces;
  int timerTicks = 0;
  // The timers' owner: the scene, which holds nothing of its own to guard.
  OwnerScope scope{this, {}, &rt.tweens};

  Scene() {
    SymbolDef blink;
    blink.name = "blink";
    blink.frames.resize(4);
    for (auto& f : blink.frames) f.shapes.push_back(rect(8, 8));
    rt.symbols.add(blink);
    // Parts stand in a grid of 10 by 5, 100 units apart, each turned 7 degrees more than the last:
    // part 37 is at (700, 300), turned 259 degrees.
    for (int p = 0; p < 50; ++p) {
      auto part = std::make_shared<Sprite>();
      part->x = (p % 10) * 100;
      part->y = (p / 10) * 100;
      part->setRotation(p * 7);
      rt.stage->addChild(part);
      for (int i = 0; i < 20; ++i) {
        std::shared_ptr<Sprite> piece;
        // The first piece of each part is a four-frame clip, which makes 50 clips in the scene.
        if (i == 0) piece = std::make_shared<MovieClip>(*rt.symbols.find("blink"));
        else piece = std::make_shared<Sprite>();
        piece->graphics.push_back(rect(10, 6));
        piece->x = i * 4;
        piece->y = i % 5;
        part->addChild(piece);
        pieces.push_back(piece);
      }
    }
  }
};
}  // namespace

static void BM_TickOf1000Objects300Tweens50Timers(benchmark::State& state) {
  Scene s;
  for (int i = 0; i < 50; ++i) {
    // Intervals run from 10 to 59, so the timers do not all fall due on the same tick.
    s.scope.every(10 + i, 0, "t", [&s] { ++s.timerTicks; })->start();
  }
  for (int i = 0; i < 300; ++i) {
    // The first 300 pieces fill parts 0 to 14. The huge duration keeps every tween running, so
    // later ticks cost as much as early ones.
    s.rt.tweens.to(s.pieces[static_cast<std::size_t>(i)], 1e6, {{"x", 500}, {"alpha", 0.5}},
                   {.ease = Ease::SineInOut});
  }
  for (auto _ : state) s.rt.clock.advanceFrames(1);
  benchmark::DoNotOptimize(s.timerTicks);
}
BENCHMARK(BM_TickOf1000Objects300Tweens50Timers)->Unit(benchmark::kMicrosecond);

static void BM_HitTestThrough1000Objects(benchmark::State& state) {
  Scene s;
  double x = 0;
  for (auto _ : state) {
    x += 37;
    // Wraps to stay on the stage: 999 + 37 = 1036 becomes 12, so successive touches land on
    // different columns.
    if (x > 1024) x -= 1024;
    benchmark::DoNotOptimize(s.rt.stage->touchTarget(x, 250));
  }
}
BENCHMARK(BM_HitTestThrough1000Objects)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
