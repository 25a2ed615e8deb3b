// The special weapons at their screens' tight zoom, worked by fingers and drawn
// every tick as the window draws them (the figures of screen_scene.hpp): the
// pump shotgun fired and pumped, so a spent shell, its smoke tail and the port
// puff are in the air every shot, and the grenade's blast. Their screens come
// later; until then the clip stands alone on the stage where its screen puts
// it. The frame budget is 4 ms on one core.
#include <benchmark/benchmark.h>

#include "screen_scene.hpp"
#include "weapons/core/weapon_document.hpp"
#include "weapons/special/grenade_all.hpp"
#include "weapons/special/register_special.hpp"
#include "weapons/special/shottypump_all.hpp"

namespace {

using namespace tarvels;
using namespace tarvels::bench;

// The document a lone clip talks to: its slot, and a torch nobody holds.
class LoneDocument : public platform::Sprite, public weapons::WeaponDocument {
 public:
  void turnOnFlash() override {}
  void turnOffFlash() override {}
  std::shared_ptr<platform::DisplayObject> slotObject(const std::string&) const override { return clip.lock(); }
  std::weak_ptr<platform::DisplayObject> clip;
};

struct ClipScene : DrawnStage {
  std::shared_ptr<LoneDocument> doc = std::make_shared<LoneDocument>();
  std::shared_ptr<weapons::WeaponClip> clip;

  ClipScene(const char* className, double x, double y, double width) {
    weapons::registerSpecialClips(h.runtime().classes);
    h.stage().addChild(doc);
    clip = makeClip(className);
    doc->clip = clip;
    doc->addChild(clip);
    clip->setUp();
    clip->setWidth(width);
    clip->scaleY = clip->scaleX;
    clip->x = x;
    clip->y = y;
    clip->updateTarvelStageX();
  }
  platform::Point centreOf(const platform::DisplayObject& o) const {
    auto b = o.getBounds(nullptr);
    return {b.x + b.w / 2, b.y + b.h / 2};
  }
};

// Three seconds: a shot, the pump drawn back and pushed home, again, with smoke on
// and the tube kept full.
void BM_ShotgunShotAndPump(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ClipScene s("shottypump_ShottyAll", 506, 400, 2558.4);
    auto& g = static_cast<weapons::ShottypumpShottyAll&>(*s.clip);
    g.simulateSmokeEffects = true;
    g.prepShellForUA();
    g.fl_ToggleSafety();
    s.run(90, [](int) {});  // a second and a half on the screen before the first shot, drawn untimed
    const double dx = g.actionTravelX * std::abs(g.scaleX);
    platform::Point from{};
    state.ResumeTiming();
    auto f = s.run(180, [&](int i) {
      int k = i % 45;  // a shot, then the pump's stroke over 20 frames, three quarters of a second a cycle
      if (k == 0) {
        auto c = s.centreOf(*g.hitzone_Trigger);
        s.h.touchDown(5, c.x, c.y);
        s.h.touchUp(5, c.x, c.y);
      }
      if (k == 10) {
        from = s.centreOf(*g.shottypump_Action);
        s.h.touchDown(3, from.x, from.y);
      }
      if (k > 10 && k <= 20) s.h.touchMove(3, from.x + (dx - 30) * (k - 10) / 10, from.y);
      if (k > 20 && k <= 30) s.h.touchMove(3, from.x + (dx - 30) * (30 - k) / 10 + 30, from.y);
      if (k == 31) s.h.touchUp(3, from.x + 30, from.y);
    });
    state.PauseTiming();
    f.report(state);
    state.counters["shots"] = s.count("Shotty_Fire");
    state.ResumeTiming();
  }
}

// The grenade armed on the screen's default fuse of five seconds, its countdown
// drawn untimed, and two seconds of its blast from a tenth of a second before it.
void BM_GrenadeBlast(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ClipScene s("grenadeAll", 515, 314, 4107.4);
    auto& g = static_cast<weapons::GrenadeAll&>(*s.clip);
    auto spoon = s.centreOf(*g.grenade_Spoon);
    s.h.touchDown(1, spoon.x, spoon.y);
    s.h.advance(600);
    auto pin = s.centreOf(*g.grenade_Pin);
    s.h.touchDown(2, pin.x, pin.y);
    s.h.touchUp(2, pin.x, pin.y);
    s.h.advance(300);
    s.h.touchUp(1, spoon.x, spoon.y);
    s.run(294, [](int) {});  // the countdown, drawn as the screen draws it

    state.ResumeTiming();
    auto f = s.run(120, [](int) {});
    state.PauseTiming();
    f.report(state);
    state.counters["blasts"] = s.count("grenade_ExplosionSound");
    state.ResumeTiming();
  }
}

BENCHMARK(BM_ShotgunShotAndPump)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_GrenadeBlast)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
