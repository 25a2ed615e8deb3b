// What the M134 throws out while it fires (cases, links, chamber smoke, the
// heat smoke over the barrels, the muzzle puffs) and its two barrel layouts.
#include <stdexcept>

#include "m134_all.hpp"
#include "platform/core/runtime.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {

using platform::Ease;

namespace {
std::shared_ptr<platform::MovieClip> spawn(platform::Runtime& rt, const char* className) {
  auto mc = std::dynamic_pointer_cast<platform::MovieClip>(rt.classes.create(className));
  if (!mc) throw std::runtime_error(std::string("m134_All: no effect clip ") + className);
  mc->mouseEnabled = false;
  mc->mouseChildren = false;
  return mc;
}
// a to b for one draw of the runtime's random source.
double between(platform::Runtime& rt, double a, double b) { return a + rt.random.next() * (b - a); }
}  // namespace

void M134All::ejectShell() {
  auto tw = scope_.tweens();
  // Each spawned drawing goes at the end of its last tween, while the clip stands in the tree.
  auto removeAtEnd = [this](const std::shared_ptr<platform::DisplayObject>& o) {
    std::weak_ptr<platform::DisplayObject> w = o;
    return [this, w] {
      if (auto p = w.lock(); p && parent()) removeChild(p.get());
    };
  };

  // The case drops down and to the right behind every part, no bounce, no trail.
  auto shell = spawn(runtime(), "bullet_792x51_All");
  addChildAt(shell, 0);
  shell->gotoAndStop(kSpentRound);
  shell->x = -92;
  shell->y = 390;
  shell->setHeight(28);
  shell->scaleX = shell->scaleY;
  shell->alpha = 0.8;
  tw.to(shell, 0.2,
        {{"x", between(runtime(), 50, 600)}, {"y", between(runtime(), 1000, 1600)}, {"rotation", between(runtime(), -420, -100)},
         {"alpha", 0}},
        {.ease = Ease::SineIn, .onComplete = removeAtEnd(shell)});

  if (simulateSmokeEffects) {
    auto wisp = spawn(runtime(), "m4_SmokeEffect");
    addChildAt(wisp, 0);
    wisp->x = 300;
    wisp->y = 232;
    wisp->setRotation(-180);
    if (auto child = wisp->getChildByName("mc_ChamberSmokeChild")) {
      child->alpha = 0.2;
      tw.to(child, 0.5, {{"x", between(runtime(), 100, 600)}, {"y", between(runtime(), -250, -100)}, {"alpha", 0}},
            {.onComplete = removeAtEnd(wisp)});
    }
  }

  // The link flies down and to the left, in front of every part, always 75 wide.
  auto link = spawn(runtime(), "m249_556_Link_Angled");
  addChild(link);
  link->x = -152;
  link->y = 300;
  link->setWidth(75);
  link->scaleY = link->scaleX;
  link->setRotation(between(runtime(), -120, 120));
  link->alpha = 0.5;
  tw.to(link, 0.3,
        {{"x", between(runtime(), -500, -150)}, {"y", between(runtime(), 1000, 1600)}, {"rotation", between(runtime(), -720, 720)},
         {"alpha", 0}},
        {.ease = Ease::CircIn, .onComplete = removeAtEnd(link)});
}

void M134All::overHeatSmoke() {
  if (triggerEngaged) return;
  auto wisp = spawn(runtime(), "m4_SmokeEffect");
  addChildAt(wisp, 0);
  const bool longBarrel = mc_Barrels_Slow->x >= barrelLong;
  wisp->x = longBarrel ? between(runtime(), 240, 740) : between(runtime(), 240, 740 - shiftDifference);
  wisp->y = 242;
  auto child = wisp->getChildByName("mc_ChamberSmokeChild");
  if (!child) return;
  std::weak_ptr<platform::DisplayObject> w = wisp;
  scope_.tweens().to(child, 1, {{"x", between(runtime(), 100, 600)}, {"y", between(runtime(), -350, -100)}, {"alpha", 0}},
                     {.onComplete = [this, w] {
                       if (auto p = w.lock(); p && parent()) removeChild(p.get());
                     }});
}

void M134All::addMuzzlePuff() { effects.addMuzzlePuff(0, barrelSmokeX - barrelSmokeXLong); }

void M134All::placeLayout(double barrels, double smoke, double flash, double glow, double puffX) {
  for (auto* loop : {mc_Barrels_Slow.get(), mc_Barrels_Med.get(), mc_Barrels_Fast.get()}) loop->x = barrels;
  mc_BarrelSmoke->x = smoke;
  mc_FireBurst->x = flash;
  mc_GlowRed->x = glow;
  barrelSmokeX = puffX;
}

void M134All::makeBarrelLong() {
  placeLayout(barrelLong, barrelDelaySmokeXLong, muzzleFlashLong, overHeatLongX, barrelSmokeXLong);
}

void M134All::makeBarrelShort() {
  placeLayout(barrelShort, barrelDelaySmokeXShort, muzzleFlashShort, overHeatShortX, barrelSmokeXShort);
}

}  // namespace tarvels::weapons
