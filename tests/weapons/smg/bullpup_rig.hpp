#pragma once
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/weapons/support/clip_rig.hpp"
#include "tests/weapons/support/grip_panel.hpp"
#include "weapons/smg/register_smg.hpp"
#include "weapons/automatic/two_stage_trigger_clip.hpp"

namespace tarvels::weapons::test {

// A two-stage-trigger weapon (AUG, P90) on a headless stage as its screen
// places it, with its panel, a scripted accelerometer and random source, and
// helpers in the user's terms.
template <class Clip>
struct BullpupRig : ClipRig<Clip, BullpupRig<Clip>> {
  using Base = ClipRig<Clip, BullpupRig<Clip>>;
  using Base::advance;
  using Base::clear;
  using Base::gun;
  using Base::h;
  using Base::tapOn;
  std::shared_ptr<FakeGripPanel> panel = std::make_shared<FakeGripPanel>();

  BullpupRig(const std::string& slot, bool withAccelerometer = true, bool mirrored = false)
      : Base(registerSmgClips, slot, withAccelerometer) {
    this->doc->addChild(panel);
    this->doc->slots[std::string(gun->constants.gripCheckSlot)] = panel;
    panel->weapon = gun;
    this->setUpAtQuarterScale(mirrored, 512, 300);
  }

  // Start times of one sound, in seconds.
  std::vector<double> timesOf(const std::string& sound) { return Base::timesOf(sound, 1e6); }

  // The screen's start: magazine out, chamber empty, "safe".
  void screenStart(int capacity) {
    gun->magazineCapacity = capacity;
    advance(200);
    gun->bulletCount = 0;
    gun->unloadMagazine();
    advance(1000);
    gun->bulletCount = 0;
    clear();
  }
  void seatMagazine() {
    tapOn(*gun->mc_hitbox_Reload);
    advance(700);
  }
  // Takes the handle at its knob and draws it back by `units` of the clip's travel, in frame steps.
  void pull(double units, int id = 3) {
    this->drawHandleBack(gun->mc_ChargingHandle->x, gun->mc_ChargingHandle->y - 10, units, id);
  }
  // Draws the trigger's finger back by `units` of the trigger area's own units.
  void drawBack(double units, int id = 5) {
    auto p = *h.stage().touchPosition(id);
    auto local = gun->mc_hitbox_Trigger->globalToLocal(p);
    auto q = gun->mc_hitbox_Trigger->localToGlobal({local.x - units, local.y});
    h.touchMove(id, q.x, q.y);
  }
};

// What the drawing's chamber must give the bolt's strokes: a fired stroke and a
// full rack bring the round back to the eject point, a closed bolt carries it
// past the feed point, and a jammed bolt stays on the handle at its first touch.
inline void expectChamberMeetsTheStrokes(const AutomaticWeaponClip& g) {
  const auto& k = g.constants;
  auto roundAt = [&](double boltX) { return boltX + k.bulletOffsetToBolt; };
  EXPECT_LE(roundAt(g.boltOpenX), g.ejectPointX()) << "a fired stroke throws the case out";
  EXPECT_GT(roundAt(g.boltClosedX), g.feedPointX()) << "a closed bolt carries the round past the feed point";
  EXPECT_LE(roundAt(g.boltClosedX + g.stroke.chargingHandleTravel), g.ejectPointX()) << "a full rack throws the round";
  EXPECT_LE(g.chargingHandleClosed - (g.boltOpenX + k.jamBoltDX), 1176) << "a jammed bolt stays on the handle";
  EXPECT_LE(g.chargingHandleClosed - g.boltClosedX, 1176) << "a racked jammed bolt stays on the handle";
  EXPECT_GT(std::abs(g.magazineInitialY - g.magazineStagingY), 30) << "a swipe never acts on a seated magazine";
}

// Recoil from the weapon's shown width, halved and steadied by a grip the
// panel reports, and turned the other way on a mirrored weapon.
template <class Rig>
void expectRecoil(double divisorNoGrip, double rotationNoGrip, double divisorGrip, double rotationGrip) {
  for (bool mirrored : {false, true})
    for (bool grip : {false, true}) {
      Rig r(true, mirrored);
      r.panel->held = grip;
      r.loaded(30);
      r.press();
      r.release();
      EXPECT_EQ(r.panel->asked, 1) << "every trigger touch asks the panel";
      auto& e = r.gun->effects;
      double width = e.drawnWidth() * std::abs(r.gun->scaleX);
      double dir = mirrored ? -1 : 1;
      EXPECT_DOUBLE_EQ(e.recoilDistance, width / (grip ? divisorGrip : divisorNoGrip) * dir);
      EXPECT_DOUBLE_EQ(e.recoilRotation, (grip ? rotationGrip : rotationNoGrip) * dir);
    }
}

}  // namespace tarvels::weapons::test
