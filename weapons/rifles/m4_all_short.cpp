/*
 * Adds a folding rear sight and a touch-held vertical grip to the shared M4 rifle. Taps on the
 * sight's hit area swing it between two angles; a touch on the grip's area sets holdingGrip and
 * calls updateLeftFlipState, and the end of that touch clears it the same way.
 */
#include "m4_all_short.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
namespace TE = platform::TouchEvents;

namespace {
const char* kSightFoldSound = "m4_SightFold";
}

M4AllShort::M4AllShort(platform::Runtime& rt, const WeaponRow& row) : M4Rifle(rt, kSymbol, row) {
  mc_Rear_Sight_All = part<platform::MovieClip>("mc_Rear_Sight_All");
  mc_Rear_Sight = part("mc_Rear_Sight_All.mc_Rear_Sight");
  mc_hitbox_RearSight = part("mc_hitbox_RearSight");
  mc_hitbox_VerticalGrip = part("mc_hitbox_VerticalGrip");
}

void M4AllShort::setUpOwnParts() {
  M4Rifle::setUpOwnParts();
  sounds.create({kSightFoldSound});
  silencerEquiped = false;
  gripFinger_ = false;
  mc_Rear_Sight_All->mouseEnabled = false;
  listen(mc_hitbox_RearSight, TE::TOUCH_TAP, "fl_FlipSight", [](M4AllShort& c, platform::Event&) { c.fl_FlipSight(); });
  listen(mc_hitbox_VerticalGrip, TE::TOUCH_BEGIN, "fl_VerticalGripTouchBegin",
         [](M4AllShort& c, platform::Event&) { c.fl_VerticalGripTouchBegin(); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(mc_hitbox_VerticalGrip, type, "fl_VerticalGripTouchEnd",
           [](M4AllShort& c, platform::Event&) { c.fl_VerticalGripTouchEnd(); });
}

void M4AllShort::unloadMagazine() {
  M4Rifle::unloadMagazine();
  // The bolt, catch and chamber follow the drop at once (the magazine still counts as seated).
  monitorBoltActivity();
}

void M4AllShort::releaseHeldControls() {
  M4Rifle::releaseHeldControls();
  // Tested first so that updateLeftFlipState is not run again when no finger holds the grip.
  if (gripFinger_) fl_VerticalGripTouchEnd();
}

void M4AllShort::fl_FlipSight() {
  // One tap flips once; a tap while the leaf moves does nothing.
  const double r = mc_Rear_Sight->rotation();
  // The rest angles are compared exactly: 0 goes to -90 and -90 back to 0, while a tap at -45,
  // halfway through, is dropped.
  if (r != 0 && r != kSightFolded) return;
  scope_.tweens().to(mc_Rear_Sight, kSightTime, {{"rotation", r == 0 ? kSightFolded : 0.0}});
  play(kSightFoldSound);
}

void M4AllShort::fl_VerticalGripTouchBegin() {
  gripFinger_ = true;
  holdingGrip = true;
  updateLeftFlipState();
}

// Reached by a lift, by sliding off the grip and from releaseHeldControls; it sets plain values,
// so a second call for one touch leaves the same flags.
void M4AllShort::fl_VerticalGripTouchEnd() {
  gripFinger_ = false;
  holdingGrip = false;
  updateLeftFlipState();
}

}  // namespace tarvels::weapons
