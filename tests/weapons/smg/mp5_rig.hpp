#pragma once
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/weapons/support/clip_rig.hpp"
#include "weapons/smg/mp5_all.hpp"
#include "weapons/smg/mp5_stock.hpp"
#include "weapons/smg/register_smg.hpp"

namespace tarvels::weapons::test {

// The MP5 on a headless stage at 21/64 of its drawn extent (exact in binary, so
// distances at a rule's edge stay exact), with a scripted accelerometer and
// random source, and helpers in the user's terms.
struct MP5Rig : ClipRig<MP5All, MP5Rig> {
  explicit MP5Rig(bool withAccelerometer = true, double shownWidth = 8200 * 0.328125)
      : ClipRig(registerSmgClips, "stage_MP5", withAccelerometer) {
    gun->setUp();
    gun->setWidth(shownWidth);
    gun->scaleY = gun->scaleX;
    place(560, 250);
  }

  // The screen's start: magazine out, chamber empty, "safe", capacity 30.
  void screenStart(int capacity = 30) {
    emptyAtScreenStart(capacity, false);
  }
  void seatMagazine() {
    tapOn(*gun->mc_hitbox_Reload);
    advance(600);
  }
  // The handle's knob on the stage.
  platform::Point handlePoint() const { return gun->mc_ChargingHandle->localToGlobal({0, 0}); }
  // Takes the handle and draws it back by `units` of the clip's own travel, in frame steps.
  void pull(double units, int id = 3) {
    drawLeftFrom(handlePoint(), units, id);
  }
  // Moves a held finger by (dx, dy) clip units.
  void nudge(double dx, double dy, int id = 3) {
    auto p = h.stage().touchPosition(id);
    h.touchMove(id, p->x + dx * scale(), p->y + dy * scale());
    advance(16);
  }
  void release(int id = 5) { releaseOnTrigger(id); }
};

}  // namespace tarvels::weapons::test
