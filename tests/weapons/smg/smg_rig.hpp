#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tests/weapons/support/clip_rig.hpp"
#include "weapons/smg/register_smg.hpp"
#include "weapons/smg/smg_all_1p4.hpp"

namespace tarvels::weapons::test {

// The SMG on a headless stage as its screen places it, with a scripted
// accelerometer and random source, and helpers in the user's terms.
struct SMGRig : ClipRig<SMGAll1p4, SMGRig> {
  explicit SMGRig(bool withAccelerometer = true, bool mirrored = false)
      : ClipRig(registerSmgClips, "stage_SMG", withAccelerometer) {
    setUpAtQuarterScale(mirrored, 600, 300);
  }

  // Start times of one sound, in seconds.
  std::vector<double> timesOf(const std::string& sound) { return ClipRig::timesOf(sound, 1e6); }

  // The screen's start: auto reload off, magazine out, chamber empty, and 1 s
  // later the count zeroed again; capacity 30.
  void screenStart(int capacity = 30) {
    emptyAtScreenStart(capacity, true);
  }
  void seatMagazine() {
    tapOn(*gun->mc_hitbox_Reload);
    advance(600);
  }
  // Takes the handle at its knob and draws it back by `units` of the clip's own
  // travel, in frame steps; the finger stays down.
  void pull(double units, int id = 3) {
    drawHandleBack(gun->mc_ChargingHandle->x, gun->mc_ChargingHandle->y, units, id);
  }
  // Loaded, on `mode`, sounds and torch calls cleared.
  void ready(const std::string& mode, int capacity = 30) {
    loaded(capacity);
    select(mode);
    clear();
  }
  void pressBoltRelease(int id = 9) {
    auto c = centre(*gun->mc_hitbox_BoltRelease);
    h.touchDown(id, c.x, c.y);
  }
  void liftBoltRelease(int id = 9) {
    auto c = centre(*gun->mc_hitbox_BoltRelease);
    h.touchUp(id, c.x, c.y);
  }
  // Holds the trigger in "auto" until the weapon stops firing.
  void burst() {
    press();
    advance(3500);
    release();
    advance(300);
  }
  bool heldAtLock() const {
    return gun->boltReleaseEngaged && gun->mc_BoltRelease->currentFrameLabel() == "BoltReleaseOpen" &&
           gun->mc_ChargingHandle->x == gun->stroke.chargingHandleLock && gun->mc_Bolt->x == gun->stroke.boltLockX;
  }
  bool home() const {
    return gun->mc_ChargingHandle->x == gun->chargingHandleClosed && gun->mc_Bolt->x == gun->boltClosedX;
  }
  // Jerks of the device along z: the fast reader catches one the slow one has not seen yet.
  void jolt(double dz) {
    for (int i = 0; i < 4; ++i) {
      accel->setReading(0, 0, dz);
      advance(26);
      accel->setReading(0, 0, 0);
      advance(26);
    }
  }
};

}  // namespace tarvels::weapons::test
