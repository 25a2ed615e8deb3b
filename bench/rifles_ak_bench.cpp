// The AK fired by a finger on the trigger with the magazine kept full and
// smoke on, drawn every tick at 1024 x 600 (see screen_scene.hpp for what each
// run reports). It stands alone on a bare stage at the size its tight zoom
// gives it, without the screen around it: a burst held for three
// seconds and bursts of three quarters of a second. The frame budget is 4 ms.
#include <benchmark/benchmark.h>

#include "screen_scene.hpp"
#include "weapons/rifles/aks_all.hpp"
#include "weapons/rifles/register_rifles.hpp"

namespace {

using namespace tarvels;
using namespace tarvels::bench;

struct Rifle {
  const char* clipClass;
  const char* slot;
  const char* shotSound;
  double width, x, y;  // where it stands on the stage
};
const Rifle kAK{weapons::AKSAll::kClassName, "stage_AK", "ak_Fire", 2400, 560, 300};

struct RifleScene : DrawnStage {
  std::shared_ptr<weapons::WeaponClip> gun;
  const Rifle& rifle;

  // The rifle set up, a magazine of unlimited rounds seated, a round racked
  // by the handle's whole stroke and the selector slid to "auto".
  explicit RifleScene(const Rifle& r) : rifle(r) {
    DrawEveryTick setUpDrawn(h, renderer, picture, mapping);
    weapons::registerRifleClips(h.runtime().classes);
    gun = makeClip(r.clipClass);
    gun->name = r.slot;
    h.stage().addChild(gun);
    gun->setUp();
    gun->setWidth(r.width);
    gun->scaleY = gun->scaleX;
    gun->x = r.x;
    gun->y = r.y;
    gun->updateTarvelStageX();
    gun->simulateSmokeEffects = true;
    gun->simulateJams = false;
    gun->magazineCapacity = 100000;
    // The set-up's empty magazine out, a full one in.
    for (int i = 0; i < 2; ++i) {
      h.tap(part("mc_hitbox_Reload"));
      h.advance(700);
    }
    h.slide(3, part("mc_hitbox_Safe"), part("mc_hitbox_Auto"), 200);
    h.advance(300);
    stroke(2, *h.input().centreOf(part("mc_ChargingHandle")),
           gun->localToGlobal({gun->chargingHandleOpen, 0}).x - gun->localToGlobal({gun->chargingHandleClosed, 0}).x);
    h.advance(1000);
    h.clearRecords();
  }
  std::string part(const std::string& name) const { return std::string(rifle.slot) + "." + name; }
  void trigger(int frame, int pressAt, int releaseAt) {
    if (frame == pressAt) press(5, part("mc_hitbox_Trigger"));
    if (frame == releaseAt) h.touchUp(5);
  }
};

void fire(benchmark::State& state, const Rifle& r, int releaseEvery) {
  for (auto _ : state) {
    state.PauseTiming();
    RifleScene s(r);
    state.ResumeTiming();
    auto f = s.run(180, [&](int i) {
      if (releaseEvery > 0) s.trigger(i % 60, 0, releaseEvery);
      else s.trigger(i, 0, -1);
    });
    state.PauseTiming();
    f.report(state);
    state.counters["shots"] = s.count(r.shotSound);
    state.ResumeTiming();
  }
}

void BM_AKHeldBurst(benchmark::State& state) { fire(state, kAK, 0); }
void BM_AKBursts(benchmark::State& state) { fire(state, kAK, 45); }
BENCHMARK(BM_AKHeldBurst)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_AKBursts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

