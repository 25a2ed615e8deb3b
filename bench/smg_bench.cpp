// The automatic weapons in a held burst, one 60 fps frame per iteration: the
// clip's tick (bolt or handle strokes, recoil, cases with their smoke trails,
// puffs) and the 1024 x 600 picture. The frame budget is 4 ms on one core.
#include <benchmark/benchmark.h>

#include "platform/harness/harness.hpp"
#include "render/renderer.hpp"
#include "weapons/smg/automatic_weapon_clip.hpp"
#include "weapons/smg/register_smg.hpp"

using namespace tarvels;

namespace {

// Where the weapon's screen puts it: x, y and shown width (the height keeps the proportions).
struct Placement {
  const char* clipClass;
  double x, y, width;
};
constexpr Placement kMP5{"MP5_All", 560, 250, 900};
constexpr Placement kSMG{"smg_All_1p4", 492, 355, 2131.1};  // its screen's tight zoom, the one it opens on

void burstFrame(benchmark::State& state, const Placement& at, bool firing, bool smoke) {
  platform::Harness h;
  weapons::registerSmgClips(h.runtime().classes);
  auto gun = std::dynamic_pointer_cast<weapons::AutomaticWeaponClip>(h.runtime().classes.create(at.clipClass));
  if (!gun) {
    state.SkipWithError("clip not created");
    return;
  }
  h.stage().addChild(gun);
  gun->setUp();
  gun->setWidth(at.width);
  gun->scaleY = gun->scaleX;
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
void BM_MP5BurstFrame(benchmark::State& state) { burstFrame(state, kMP5, true, true); }
void BM_MP5BurstFrameNoSmoke(benchmark::State& state) { burstFrame(state, kMP5, true, false); }
void BM_MP5StillFrame(benchmark::State& state) { burstFrame(state, kMP5, false, true); }
void BM_SMGBurstFrame(benchmark::State& state) { burstFrame(state, kSMG, true, true); }
BENCHMARK(BM_MP5BurstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MP5BurstFrameNoSmoke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MP5StillFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SMGBurstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
