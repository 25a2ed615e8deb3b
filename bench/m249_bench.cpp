// The M249 and the short M249 in a held burst, drawn every tick as the window
// draws the stage (1024 x 600) at the width the screen gives the gun: the belt
// never ends, every case drops with its link and the barrel is kept hot so the
// hand-guard smoke shows at every stroke; the short one with its light on. Each
// run reports per frame what screen_scene.hpp's runs report. The frame budget is
// 4 ms on one core. Until the guns have their screens they stand on a bare stage.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "platform/harness/harness.hpp"
#include "platform/symbols/symbol_loader.hpp"
#include "screen_scene.hpp"
#include "weapons/core/weapon_document.hpp"
#include "weapons/rifles/m249_all.hpp"
#include "weapons/rifles/register_rifles.hpp"

namespace {

using namespace tarvels;
using namespace tarvels::bench;

// The document a clip finds above itself: its slot, and a torch that does nothing.
class BenchDocument : public platform::Sprite, public weapons::WeaponDocument {
 public:
  void turnOnFlash() override {}
  void turnOffFlash() override {}
  std::shared_ptr<platform::DisplayObject> slotObject(const std::string& s) const override {
    return s == slot ? gun.lock() : nullptr;
  }
  std::string slot;
  std::weak_ptr<platform::DisplayObject> gun;
};

void heldBurst(benchmark::State& state, bool shortGun) {
  for (auto _ : state) {
    state.PauseTiming();
    platform::Harness h;
    weapons::registerRifleClips(h.runtime().classes);
    auto doc = std::make_shared<BenchDocument>();
    h.stage().addChild(doc);
    auto gun = std::dynamic_pointer_cast<weapons::M249All>(
        h.runtime().classes.create(shortGun ? weapons::M249All::kShortClassName : weapons::M249All::kClassName));
    doc->addChildAt(gun, 0);
    doc->slot = shortGun ? "stage_m249_Short" : "stage_m249";
    doc->gun = gun;
    gun->setUp();
    // As wide as the stage shows it: 1000 units for the whole gun.
    gun->scaleX = gun->scaleY = 1000 / gun->width();
    gun->x = 420;
    gun->y = 300;
    gun->updateTarvelStageX();
    // A belt laid in, the cover shut, the safety off and the bolt on the sear.
    gun->bulletCount = 100000;
    gun->magazineInGun = true;
    gun->mc_ChamberRound->gotoAndStop("pistol1911_Full");
    gun->mc_ChamberRound->alpha = 1;
    gun->mc_ChamberRound->y = gun->stagingBulletY;
    gun->simulateJams = false;
    gun->fl_ToggleSafety();
    gun->stroke.boltFollowChargingHandle = false;
    gun->mc_Bolt->x = gun->boltOpenX;
    gun->roundCanTweenUp = true;
    if (shortGun) gun->fl_flashlightButton1911();
    render::Renderer renderer;
    render::Surface picture{1024, 600};
    render::ScreenMapping mapping{1024, 600};
    auto area = gun->mc_hitbox_Trigger->getBounds(nullptr);
    state.ResumeTiming();
    Figures f;
    h.touchDown(5, area.x + area.w / 2, area.y + area.h / 2);
    for (int i = 0; i < 180; ++i) {
      gun->heatCounter = 20;  // hot, but short of the overheat
      tickAndDraw(h, renderer, picture, mapping, f);
    }
    state.PauseTiming();
    f.report(state);
    auto s = h.soundsPlayed();
    state.counters["shots"] = static_cast<double>(std::count(s.begin(), s.end(), "m249_Fire"));
    state.ResumeTiming();
  }
}

void BM_M249HeldBurst(benchmark::State& state) { heldBurst(state, false); }
void BM_M249ShortHeldBurstLightOn(benchmark::State& state) { heldBurst(state, true); }
BENCHMARK(BM_M249HeldBurst)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_M249ShortHeldBurstLightOn)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
