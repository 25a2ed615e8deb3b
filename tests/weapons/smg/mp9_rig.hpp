#pragma once
#include <cmath>
#include <string>

#include "tests/weapons/support/clip_rig.hpp"
#include "weapons/smg/mp9_all.hpp"
#include "weapons/smg/register_smg.hpp"

namespace tarvels::weapons::test {

// The MP9 on a headless stage at its screen's wide layout, with a scripted
// accelerometer and random source, and helpers in the user's terms.
struct MP9Rig : ClipRig<MP9All, MP9Rig> {
  static constexpr double kFrameMs = 1000.0 / 60;

  explicit MP9Rig(bool withAccelerometer = true) : ClipRig(registerSmgClips, "stage_MP9", withAccelerometer) {
    gun->setUp();
    gun->setWidth(2639.9);
    gun->setHeight(2000);
    place(364, 272);
  }

  // The screen's start: the magazine dropped, an empty weapon, the restore 1.2 s after.
  void screenStart(int capacity = 30) {
    emptyAtScreenStart(capacity, false);
  }
  void tapReload() { tapOn(*gun->mc_hitbox_Reload); }
  void seatMagazine() {
    tapReload();
    advance(400);
  }
  void dropMagazine() {
    tapReload();
    advance(600);
  }
  void tapSelector() { tapOn(*gun->mc_hitbox_Fire_Selector); }
  void toAuto() {
    if (gun->firingMode != "auto") tapSelector();
  }
  // The handle's knob on the stage.
  platform::Point handlePoint() const { return gun->mc_ChargingHandle->localToGlobal({-46, -11}); }
  // Takes the handle and draws it back by `units` of its travel, in frame steps.
  void pull(double units, int id = 3) {
    drawLeftFrom(handlePoint(), units, id);
  }
  // Moves a held finger along the handle's path by dx clip units.
  void slide(double dx, int id = 3) {
    auto p = h.stage().touchPosition(id);
    h.touchMove(id, p->x + dx * scale(), p->y);
    advance(16);
  }
  // A pull a little past the end of the travel.
  double fullTravel() const { return gun->chargingHandleClosed - gun->chargingHandleOpen + 20; }
  void fullStroke() {
    pull(fullTravel());
    letGo();
  }
  void release(int id = 5) { releaseOnTrigger(id); }
  // Presses the bolt release with finger id and lifts it again.
  void tapBoltRelease(int id = 4) { tapOn(*gun->mc_hitbox_BoltRelease, id); }
  bool boltHeldAt(double x) const { return gun->boltReleaseEngaged && gun->mc_Bolt->x == x; }
  std::string leverFrame() const { return gun->mc_BoltRelease->currentFrameLabel(); }
};

}  // namespace tarvels::weapons::test
