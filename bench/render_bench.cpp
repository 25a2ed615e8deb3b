// One 1024 x 600 frame of 300 shapes (turned, antialiased paths with strokes,
// a third with gradients) and 20 text fields: the target is under 4 ms on one core
// for a frame whose parts are already drawn (BM_Frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/runtime.hpp"
#include "platform/symbols/symbol_loader.hpp"
#include "render/renderer.hpp"
#include "render/resample.hpp"

using namespace tarvels;
using namespace tarvels::platform;

namespace {

struct BenchScene {
  Runtime rt;
  std::vector<std::shared_ptr<DisplayObject>> parts;
  unsigned seed = 7;
  double rnd(double lo, double hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * ((seed >> 8) & 0xffff) / 65535.0;
  }
  BenchScene() {
    rt.stage->stageHeight = 600;
    // Parts in a few groups, as a weapon's are.
    std::vector<std::shared_ptr<Sprite>> groups;
    for (int g = 0; g < 6; ++g) {
      auto s = rt.stage->addChild(std::make_shared<Sprite>());
      s->x = rnd(0, 60);
      s->y = rnd(0, 40);
      groups.push_back(s);
    }
    for (int i = 0; i < 300; ++i) {
      double w = rnd(20, 70), h = rnd(15, 50);
      char d[256];
      std::snprintf(d, sizeof d, "M0 0 C%.1f %.1f %.1f %.1f %.1f 0 L%.1f %.1f Q%.1f %.1f 0 %.1f Z", w * 0.3,
                    -h * 0.3, w * 0.7, h * 0.2, w, w, h, w * 0.5, h * 1.3, h);
      ShapeDef s;
      s.kind = ShapeDef::Kind::Path;
      s.path = *parseSvgPath(d, nullptr);
      if (i % 3 == 0) {
        s.fill.kind = Paint::Kind::Linear;
        s.fill.x1 = w;
        s.fill.y1 = h;
        s.fill.stops = {{0, Color{0.8, 0.8, 0.9, 1}}, {1, Color{0.2, 0.2, 0.3, 1}}};
      } else {
        s.fill = Paint::solid(Color{rnd(0, 1), rnd(0, 1), rnd(0, 1), 1});
      }
      s.stroke.paint = Paint::solid(Color{0, 0, 0, 1});
      s.stroke.width = 1.5;
      auto shape = std::make_shared<Shape>(std::vector<ShapeDef>{s});
      shape->x = rnd(0, 960);
      shape->y = rnd(0, 560);
      shape->setRotation(rnd(0, 360));
      if (i % 10 == 0) shape->alpha = 0.7;
      parts.push_back(groups[static_cast<std::size_t>(i % 6)]->addChild(shape));
    }
    for (int i = 0; i < 20; ++i) {
      TextDef d;
      d.text = "Rounds left: " + std::to_string(i * 3);
      d.w = 200;
      d.h = 30;
      d.format.size = 18;
      d.format.bold = i % 2 == 0;
      auto t = rt.stage->addChild(std::make_shared<TextField>(d));
      t->x = rnd(0, 800);
      t->y = rnd(0, 570);
    }
  }
};

void report(benchmark::State& state, const render::Renderer& r) {
  state.counters["rasterised"] = r.stats().rasterised;
  state.counters["composed"] = r.stats().composed;
  state.counters["cacheMB"] = static_cast<double>(r.cacheBytes()) / (1 << 20);
}

// The steady frame: every part drawn before, the picture composed anew.
void BM_Frame(benchmark::State& state) {
  BenchScene sc;
  render::Renderer r;
  render::Surface target(1024, 600);
  r.render(*sc.rt.stage, target, Matrix{});
  for (auto _ : state) {
    r.render(*sc.rt.stage, target, Matrix{});
    benchmark::ClobberMemory();
  }
  report(state, r);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

// Ten parts slide by a fraction of a pixel each frame (resampled from the cache).
void BM_FrameTenMoving(benchmark::State& state) {
  BenchScene sc;
  render::Renderer r;
  render::Surface target(1024, 600);
  r.render(*sc.rt.stage, target, Matrix{});
  double dx = 0.37;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) sc.parts[static_cast<std::size_t>(i)]->x += dx;
    dx = -dx;
    r.render(*sc.rt.stage, target, Matrix{});
    benchmark::ClobberMemory();
  }
  report(state, r);
}
BENCHMARK(BM_FrameTenMoving)->Unit(benchmark::kMillisecond);

// Ten parts change their drawing each frame (drawn again).
void BM_FrameTenRedrawn(benchmark::State& state) {
  BenchScene sc;
  render::Renderer r;
  render::Surface target(1024, 600);
  r.render(*sc.rt.stage, target, Matrix{});
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) sc.parts[static_cast<std::size_t>(i)]->touchDrawing();
    r.render(*sc.rt.stage, target, Matrix{});
    benchmark::ClobberMemory();
  }
  report(state, r);
}
BENCHMARK(BM_FrameTenRedrawn)->Unit(benchmark::kMillisecond);

// The first frame of a scene: everything drawn into the cache.
void BM_FrameCold(benchmark::State& state) {
  BenchScene sc;
  render::Surface target(1024, 600);
  for (auto _ : state) {
    render::Renderer r;
    r.render(*sc.rt.stage, target, Matrix{});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameCold)->Unit(benchmark::kMillisecond);

// For comparison: the plain repaint of everything every frame, without the cache.
void BM_FrameWithoutCache(benchmark::State& state) {
  BenchScene sc;
  render::RenderOptions o;
  o.cache = false;
  render::Renderer r(o);
  render::Surface target(1024, 600);
  for (auto _ : state) {
    r.render(*sc.rt.stage, target, Matrix{});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameWithoutCache)->Unit(benchmark::kMillisecond);

// The demo scene in a 1280 x 720 window (scale 1.25).
void BM_DemoScene(benchmark::State& state) {
  Runtime rt;
  auto res = loadSymbolFile(std::filesystem::path(TARVELS_ASSET_DIR) / "symbols" / "demo.json", rt.symbols,
                            &rt.classes);
  if (!res.ok()) {
    state.SkipWithError(res.message().c_str());
    return;
  }
  rt.stage->addChild(rt.classes.create("DemoScene"));
  render::ScreenMapping m(1280, 720);
  rt.stage->stageHeight = m.stageHeight();
  render::Renderer r;
  render::Surface target(1280, 720);
  r.render(*rt.stage, target, m);
  for (auto _ : state) {
    r.render(*rt.stage, target, m);
    benchmark::ClobberMemory();
  }
  report(state, r);
}
BENCHMARK(BM_DemoScene)->Unit(benchmark::kMillisecond);

// The overlap test of two turned parts whose boxes meet.
void BM_PixelsOverlap(benchmark::State& state) {
  BenchScene sc;
  auto& a = *sc.parts[0];
  auto& b = *sc.parts[1];
  b.x = a.x + 10;
  b.y = a.y + 5;
  render::Renderer overlaps(render::overlapOptions());
  for (auto _ : state) benchmark::DoNotOptimize(overlaps.pixelsOverlap(a, b, 128));
}
BENCHMARK(BM_PixelsOverlap)->Unit(benchmark::kMicrosecond);

// A weapon-sized picture (900 x 320, parts with hard edges over a third of
// transparency) turned 1.7 degrees at a sub-pixel place, as the recoil poses
// it, laid over a 1024 x 600 frame: arg 1 with the painted spans of its rows
// (what the renderer keeps with a picture), 0 the whole picture walked.
void BM_ResampleTurned(benchmark::State& state) {
  render::Surface picture(900, 320), target(1024, 600);
  // Overlapping boxes in premultiplied ARGB, a fifth of them translucent.
  for (int i = 0; i < 40; ++i) {
    std::uint32_t a = i % 5 == 0 ? 150 : 255, c = 40 + 4 * static_cast<std::uint32_t>(i);
    std::uint32_t px = a << 24 | (c * a / 255) << 16 | (80 * a / 255) << 8 | ((200 - c / 2) * a / 255);
    for (int y = 40 + (i % 7) * 20; y < 190 + (i % 7) * 20; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(picture.data() + static_cast<std::ptrdiff_t>(y) * picture.stride());
      for (int x = 20 * i; x < std::min(900, 20 * i + 90); ++x) row[x] = px;
    }
  }
  picture.markDirty();
  auto block = [](render::Surface& s) {
    return render::PixelBlock{reinterpret_cast<std::uint32_t*>(s.data()), s.stride() / 4, s.width(), s.height(), {}};
  };
  auto rows = render::paintedSpans(block(picture));
  double phase = 0;
  for (auto _ : state) {
    phase = phase > 0.9 ? 0.05 : phase + 0.13;
    Matrix m = Matrix::translate(60.3 + phase, 120.7) * Matrix::rotateDegrees(-1.7);
    auto from = block(picture);
    if (state.range(0) == 1) from.rows = rows.data();
    render::composeResampled(from, block(target), {0, 0, 1024, 600}, m, 1, render::Sampling::Bilinear);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ResampleTurned)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
