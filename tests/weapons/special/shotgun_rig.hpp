#pragma once
#include "tests/weapons/support/clip_rig.hpp"
#include "weapons/special/register_special.hpp"
#include "weapons/special/shottypump_all.hpp"

namespace tarvels::weapons::test {

// The pump shotgun where its screen puts it (tight zoom, right hand), worked
// as a finger works it: the pump dragged along its travel, shells tapped on
// the stock, the trigger, the safety and the fold button touched.
struct ShotgunRig : ClipRig<ShottypumpShottyAll, ShotgunRig> {
  explicit ShotgunRig(bool withAccelerometer = true)
      : ClipRig(registerSpecialClips, "stage_Shotty", withAccelerometer) {
    gun->setUp();
    gun->setWidth(2558.4);
    gun->scaleY = gun->scaleX;
    place(506, 400);
    clear();
  }
  ShottypumpShottyAll& g() { return *gun; }
  double pumpX() const { return gun->shottypump_Action->x; }

  // The screen's start with unlimited shells off: the stock folds shut over an empty gun.
  void foldedEmpty() {
    gun->foldStock();
    advance(2100);
    clear();
  }
  // A finger takes the pump at its middle and slides it to pump x `to` in
  // frame steps; it stays down.
  void grabPump(int id = 3) {
    auto c = centre(*gun->shottypump_Action);
    h.touchDown(id, c.x, c.y);
  }
  // An end of the travel is overshot a little, so the pump stops exactly on it.
  void slidePumpTo(double to, int id = 3, int steps = 8) {
    auto p = *h.stage().touchPosition(id);
    double aim = to == gun->actionClosedX ? to + 20 : to == gun->actionOpenX ? to - 20 : to;
    double dx = (aim - pumpX()) * scale();
    for (int i = 1; i <= steps; ++i) {
      h.touchMove(id, p.x + dx * i / steps, p.y);
      advance(16);
    }
  }
  void liftPump(int id = 3) {
    auto p = *h.stage().touchPosition(id);
    h.touchUp(id, p.x, p.y);
  }
  // The pump drawn to `to` and let go there.
  void pumpTo(double to, double settleMs = 600) {
    grabPump();
    slidePumpTo(to);
    liftPump();
    advance(settleMs);
  }
  void pumpBack() { pumpTo(gun->actionOpenX); }
  void pumpForward() { pumpTo(gun->actionClosedX); }
  void rack() {
    pumpBack();
    pumpForward();
  }
  void tapShell(int i, int id = 4) { tapOn(*gun->stockShells[static_cast<std::size_t>(i)], id); }
  void trigger() {
    tapOn(*gun->hitzone_Trigger, 5);
    advance(400);
  }
  void safetyOff() {
    if (gun->safetyOn) tapOn(*gun->mc_hitbox_Fire_Selector, 6);
    clear();
  }
  // Folded, four shells tapped into the tube, one racked into the chamber, safety off.
  void loadedFolded() {
    foldedEmpty();
    for (int i = 0; i < 4; ++i) {
      tapShell(i);
      advance(1200);
    }
    rack();
    safetyOff();
    clear();
  }
  int visibleStockShells() const {
    int n = 0;
    for (const auto& s : gun->stockShells) n += s->visible ? 1 : 0;
    return n;
  }
};

}  // namespace tarvels::weapons::test
