// The rifles in a held burst with smoke on, drawn every tick at 1024 x 600 as
// the window draws (see screen_scene.hpp for what each run reports). Each
// weapon stands alone on a bare stage, without its screen around it: the
// whole rifle in view at a quarter of its drawn size, its magazine kept full,
// no jams, a round racked by the handle's whole stroke and the selector slid
// from "safe" to "auto" by a finger. The frame budget is 4 ms on one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "screen_scene.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/rifles/register_rifles.hpp"

namespace {

using namespace tarvels;
using namespace tarvels::bench;

struct RifleScene : DrawnStage {
  std::shared_ptr<weapons::WeaponClip> gun;
  std::string slot;

  RifleScene(const std::string& clipClass, double x, double y) {
    DrawEveryTick setUpDrawn(h, renderer, picture, mapping);
    weapons::registerRifleClips(h.runtime().classes);
    gun = makeClip(clipClass);
    gun->name = slot = "stage_Rifle";
    h.stage().addChildAt(gun, 0);
    gun->setUp();
    gun->scaleX = gun->scaleY = 0.25;
    gun->x = x;
    gun->y = y;
    gun->updateTarvelStageX();
    gun->simulateSmokeEffects = true;
    gun->simulateJams = false;
    gun->magazineCapacity = 100000;
    gun->bulletCount = 0;
    gun->unloadMagazine();
    h.advance(600);
    h.tap(slot + ".mc_hitbox_Reload");
    h.advance(600);
    rack();
    h.slide(3, slot + ".mc_hitbox_Safe", slot + ".mc_hitbox_Auto", 200);
    h.advance(400);
    h.clearRecords();
  }
  // The handle's whole stroke, as a finger draws it.
  void rack() {
    auto from = *h.input().centreOf(slot + ".mc_hitbox_ChargingHandle");
    stroke(2, from, gun->localToGlobal({gun->chargingHandleOpen - 20, 0}).x -
                        gun->localToGlobal({gun->chargingHandleClosed, 0}).x);
    h.advance(600);
  }
  // The trigger held for `frames` ticks.
  Figures burst(int frames) {
    auto f = run(frames, [this](int i) {
      if (i == 0) press(5, slot + ".mc_hitbox_Trigger");
    });
    h.touchUp(5);
    return f;
  }
};

// Three seconds of fire: the trigger held throughout.
void heldRifleBurst(benchmark::State& state, const char* clipClass, const char* shotSound) {
  for (auto _ : state) {
    state.PauseTiming();
    RifleScene s(clipClass, 560, 330);
    state.ResumeTiming();
    auto f = s.burst(180);
    state.PauseTiming();
    f.report(state);
    state.counters["shots"] = s.count(shotSound);
    state.ResumeTiming();
  }
}

void BM_M4HeldBurst(benchmark::State& state) { heldRifleBurst(state, "m4_All", "m4_Fire"); }
void BM_M4ShortHeldBurst(benchmark::State& state) { heldRifleBurst(state, "m4_All_short", "m4_Fire"); }
BENCHMARK(BM_M4HeldBurst)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_M4ShortHeldBurst)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
