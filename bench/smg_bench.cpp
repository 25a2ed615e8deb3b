// The MP5, the MP9 and the SMG in a held automatic burst, one 60 fps frame per
// iteration: the clip's tick (bolt strokes, recoil, cases with their smoke
// trails, puffs) and the 1024 x 600 picture. The frame budget is 4 ms on one core.
#include <benchmark/benchmark.h>

#include "platform/harness/harness.hpp"
#include "render/renderer.hpp"
#include "weapons/smg/mp5_all.hpp"
#include "weapons/smg/mp9_all.hpp"
#include "weapons/smg/smg_all_1p4.hpp"
#include "weapons/smg/register_smg.hpp"

using namespace tarvels;

namespace {

// Where a weapon stands on its screen: x, y and its shown width and height
// (no height: in proportion to the width).
struct Placement {
  double x, y, width, height = 0;
};

template <class Clip>
void burstFrame(benchmark::State& state, Placement at, bool firing, bool smoke) {
  platform::Harness h;
  weapons::registerSmgClips(h.runtime().classes);
  auto gun = std::dynamic_pointer_cast<Clip>(h.runtime().classes.create(Clip::kClassName));
  if (!gun) {
    state.SkipWithError("weapon not created");
    return;
  }
  h.stage().addChild(gun);
  gun->setUp();
  gun->setWidth(at.width);
  if (at.height > 0) gun->setHeight(at.height);
  else gun->scaleY = gun->scaleX;
  gun->x = at.x;
  gun->y = at.y;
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
// The MP5 screen's wide layout, the one it starts at.
const Placement kMP5{257, 342, 1932.4};
// The MP9 screen's tight layout, the one it starts at.
const Placement kMP9{320, 277, 3198.85, 2423.4};
// The SMG screen's tight layout, the one it starts at.
const Placement kSMG{492, 355, 2131.1, 1480.4};
void BM_MP5BurstFrame(benchmark::State& state) { burstFrame<weapons::MP5All>(state, kMP5, true, true); }
void BM_MP5BurstFrameNoSmoke(benchmark::State& state) { burstFrame<weapons::MP5All>(state, kMP5, true, false); }
void BM_MP5StillFrame(benchmark::State& state) { burstFrame<weapons::MP5All>(state, kMP5, false, true); }
void BM_MP9BurstFrame(benchmark::State& state) { burstFrame<weapons::MP9All>(state, kMP9, true, true); }
void BM_SMGBurstFrame(benchmark::State& state) { burstFrame<weapons::SMGAll1p4>(state, kSMG, true, true); }
BENCHMARK(BM_MP5BurstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MP5BurstFrameNoSmoke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MP5StillFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MP9BurstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SMGBurstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
