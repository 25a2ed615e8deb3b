#pragma once
#include <string>
#include <vector>

#include "tests/weapons/support/clip_rig.hpp"
#include "weapons/rifles/m4_all.hpp"
#include "weapons/rifles/m4_all_short.hpp"
#include "weapons/rifles/register_rifles.hpp"
#include "weapons/rifles/rifle_rows.hpp"

namespace tarvels::weapons::test {

using Sounds = std::vector<std::string>;

// One shot in 175 jams: round(175 - 175 r) = 5.
constexpr double kJamDraw = 170.0 / 175;

// The M4 or the short M4 on a headless stage in its slot, as its screen places
// it, with a scripted accelerometer and random source, and helpers in the
// user's terms.
template <class Clip>
struct M4Rig : ClipRig<Clip, M4Rig<Clip>> {
  using Base = ClipRig<Clip, M4Rig<Clip>>;
  using Base::advance;
  using Base::at;
  using Base::gun;
  using Base::h;

  static const WeaponRow& row() {
    if constexpr (std::is_same_v<Clip, M4All>) return m4Row();
    else return m4ShortRow();
  }

  explicit M4Rig(bool withAccelerometer = true, bool mirrored = false)
      : Base(registerRifleClips, row().clipSlot, withAccelerometer) {
    this->setUpAtQuarterScale(mirrored, mirrored ? 700 : 300, 300);
  }

  std::vector<double> timesOf(const std::string& sound) { return Base::timesOf(sound, 1e6); }

  // The screen's start: auto reload off, the magazine dropped from an empty
  // weapon, and 1 s later the count zeroed again.
  void screenStart(int capacity = 30) { this->emptyAtScreenStart(capacity, true); }
  void tapReload() { this->tapOn(*gun->mc_hitbox_Reload); }
  void seatMagazine() {
    tapReload();
    advance(600);
  }
  void dropMagazine() {
    tapReload();
    advance(600);
  }
  // Takes the handle at its T and draws it back by `units` of the clip's own
  // travel, in frame steps; the finger stays down.
  void pull(double units, int id = 3) {
    this->drawHandleBack(gun->mc_ChargingHandle->x - 40, gun->mc_ChargingHandle->y, units, id);
  }
  // Draws the held handle on to x, in the clip's own units.
  void pullTo(double x, int id = 3) {
    auto p = at(x - 40, gun->mc_ChargingHandle->y);
    h.touchMove(id, p.x, p.y);
    advance(16);
  }
  void fullPull(int id = 3) { pull(gun->chargingHandleClosed - gun->chargingHandleOpen + 20, id); }
  // Loaded, on `mode`, sounds and torch calls cleared.
  void ready(const std::string& mode, int capacity = 30) {
    this->loaded(capacity);
    this->select(mode);
    this->clear();
  }
  void pressOn(const platform::DisplayObject& o, int id) {
    auto c = centre(o);
    h.touchDown(id, c.x, c.y);
  }
  void liftOn(const platform::DisplayObject& o, int id) {
    auto c = centre(o);
    h.touchUp(id, c.x, c.y);
  }
  // A jolt of dz g along z, just after the slow reader's reading.
  void joltNow(double dz) {
    for (int i = 0; i < 4; ++i) {
      this->accel->setReading(0, 0, dz);
      advance(26);
      this->accel->setReading(0, 0, 0);
      advance(26);
    }
  }
  // A shake: more than 0.3 g on all three axes.
  void shake() {
    for (int i = 0; i < 4; ++i) {
      this->accel->setReading(0.5, 0.5, 0.5);
      advance(26);
      this->accel->setReading(0, 0, 0);
      advance(26);
    }
  }
  // The next shot jams: the flash and the puff take their draws before the roll.
  void jamNextShot() { this->random.push({0.5, 0.5, kJamDraw}); }
  // One press that jams, let go.
  void jamOnce() {
    jamNextShot();
    this->press();
    advance(200);
    this->release();
  }
  // An empty magazine seated and the handle's whole pull: the catch holds the bolt open.
  void heldOpenOnAnEmptyMagazine() {
    screenStart(0);
    seatMagazine();
    fullPull();
    this->letGo();
  }
  bool heldOpen() const {
    return gun->boltReleaseEngaged && gun->mc_BoltRelease->currentFrameLabel() == "BoltReleaseOpen";
  }
  bool home() const {
    return gun->mc_ChargingHandle->x == gun->chargingHandleClosed && gun->mc_Bolt->x == gun->boltClosedX;
  }
  // Every shot of a jam-free burst until the weapon stops, the trigger held.
  void burst(double ms = 3000) {
    this->press();
    advance(ms);
    this->release();
    advance(300);
  }
};

using M4RigFull = M4Rig<M4All>;
using M4RigShort = M4Rig<M4AllShort>;

}  // namespace tarvels::weapons::test
