#pragma once
#include <memory>
#include <optional>

#include "automatic_weapon_clip.hpp"

namespace tarvels::weapons {

// An automatic weapon worked by a sliding two-stage trigger: a touch fires one
// shot as "semi"; drawing the finger back along the trigger by more than 1.5
// of the trigger area's units, with the bolt exactly at rest, turns it into
// "auto" and starts the burst. A jam leaves the bolt linked to the handle.
// The trigger's touch point is kept: its end anywhere stops the fire.
class TwoStageTriggerClip : public AutomaticWeaponClip {
 public:
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Fire_Selector;
  std::optional<double> initialTriggerFingerX;  // in the trigger area's own units
  bool switchedToAutoMode = false;

  void fl_FireTheGun(const platform::TouchEvent& e) override;
  void fl_CheckForFullAutoPull(const platform::TouchEvent& e);
  // The trigger slides home, its second stage reset, and the areas it hid show again.
  void triggerLetGo() override;
  // Only the trigger's own finger ends its fire.
  void fl_endSelectorTouch(const platform::TouchEvent&) override {}
  void releaseHeldControls() override;

 protected:
  TwoStageTriggerClip(platform::Runtime& rt, const std::string& symbolName, const AutomaticConstants& row,
                      const EffectProfile& profile);

  void setUpOwnParts() override;
  // The case sticks at the chamber's own line; the bolt stays on the handle.
  double jammedCaseX() const override { return chamberBulletX + constants.jamCaseDX; }
  double jammedCaseY() const override { return chamberBulletY; }
  bool jamLeavesBoltOnHandle() const override { return true; }
  // A jammed bolt stays on a handle within 1176 of it, settling the case; beyond 1200 it is let go.
  void monitorJam(double handleX) override;
  void showSelectorAreas(bool shown) override { mc_hitbox_Fire_Selector->visible = shown; }
  // What the second stage needs beyond the trigger and the bolt (the P90's selector on "Auto").
  virtual bool secondStageAllowed() const { return true; }
  // At every trigger touch, before any shot.
  virtual void onTriggerTouch() {}
  void slideTrigger(double x);
  // The lock-forward sounds only with the handle home, and ends the stroke's own sounds.
  void soundBoltHome() override;
  bool handleHome() const { return mc_ChargingHandle->x >= chargingHandleClosed - 5; }
};

}  // namespace tarvels::weapons
