// The MP5 in a held automatic burst, one 60 fps frame per iteration: the
// clip's tick (bolt strokes, recoil, cases with their smoke trails, puffs)
// and the 1024 x 600 picture. The frame budget is 4 ms on one core.
#include <benchmark/benchmark.h>

#include "platform/harness/harness.hpp"
#include "render/renderer.hpp"
#include "weapons/smg/mp5_all.hpp"
#include "weapons/smg/register_smg.hpp"

using namespace tarvels;

namespace {

void mp5Frame(benchmark::State& state, bool firing, bool smoke) {
  platform::Harness h;
  weapons::registerSmgClips(h.runtime().classes);
  auto gun = std::dynamic_pointer_cast<weapons::MP5All>(h.runtime().classes.create("MP5_All"));
  if (!gun) {
    state.SkipWithError("MP5_All not created");
    return;
  }
  h.stage().addChild(gun);
  gun->setUp();
  // Where its screen's wide zoom puts it.
  gun->setWidth(1932.4);
  gun->scaleY = gun->scaleX;
  gun->x = 257;
  gun->y = 342;
  gun->updateTarvelStageX();
  gun->magazineCapacity = 100000;
  gun->simulateJams = false;
  gun->bulletCount = 100000;
  gun->firingMode = "auto";
  gun->simulateSmokeEffects = smoke;
  // A live round chambered, as a rack leaves it.
  gun->mc_ChamberRound->gotoAndStop("pistol1911_Full");
  gun->mc_ChamberRound->alpha = 1;
  gun->mc_ChamberRound->y = gun->chamberBulletY;
  auto t = gun->mc_hitbox_Trigger->getBounds(nullptr);
  if (firing) h.touchDown(5, t.x + t.w / 2, t.y + t.h / 2);
  render::Renderer r;
  render::Surface target(1024, 600);
  h.advance(1000);  // the burst in full swing: cases and trails in the air
  for (auto _ : state) {
    h.advanceFrames(1);
    r.render(h.stage(), target);
    benchmark::ClobberMemory();
  }
  state.counters["objects"] = r.stats().objects;
  state.counters["rasterised"] = r.stats().rasterised;
  state.counters["cacheMB"] = static_cast<double>(r.cacheBytes()) / (1 << 20);
}
void BM_MP5BurstFrame(benchmark::State& state) { mp5Frame(state, true, true); }
void BM_MP5BurstFrameNoSmoke(benchmark::State& state) { mp5Frame(state, true, false); }
void BM_MP5StillFrame(benchmark::State& state) { mp5Frame(state, false, true); }
BENCHMARK(BM_MP5BurstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MP5BurstFrameNoSmoke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MP5StillFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
