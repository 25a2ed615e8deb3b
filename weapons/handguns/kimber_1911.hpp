#pragma once
#include "pistol_1911.hpp"
#include "weapons/parts/accessory_widget.hpp"

namespace tarvels::weapons {

// The Kimber 1911 of the "weapon14" screen: the 1911 with its own sounds and
// geometry, a slide stop that engages 0.11 s after a released slide reaches the
// lock point, a guard that takes the hammer and two selector areas out of reach
// while the slide is back, and the parts its accessory panel changes.
class Kimber1911 : public Pistol1911 {
 public:
  static constexpr const char* kClassName = "kim1911_All";
  Kimber1911(platform::Runtime& rt, const WeaponRow& row);

  std::shared_ptr<FrameSwitchLight> acc_Flashlight01_All;
  std::shared_ptr<platform::MovieClip> acc_Compensator;   // inside the slide
  std::shared_ptr<platform::MovieClip> mc_Slide_Text_All;  // inside the slide
  std::shared_ptr<platform::TextField> txt_Slide_Engraving_Main, txt_Slide_Engraving_Highlight,
      txt_Slide_Engraving_Shadow;

  void updateTarvelStageX() override;
  void monitorBoltActivity() override;
  void tweenChargingHandleClosed() override;
  void fl_DragChargingHandleEnd(int touchPointID) override;
  void fl_CockandDecock() override;
  void cockHandle() override;
  void decockHandle() override;
  void lockDownSlideAfterTween();
  // Unlimited refills only a magazine that holds rounds: an empty one stays empty.
  void applyUnlimitedAmmo(bool on, const AmmoCapacities& c) override { applyMagazineAmmo(on, c, false); }

 protected:
  void applyDefaults() override;
  double slideTravel() const override { return -(mc_ChargingHandle->x + 320); }
  bool restXAtSetUp() const override { return false; }
  void setUpLight() override;
  void cleanUpOwn() override;
  void setGuardedHitboxesVisible(bool shown) override;
  bool safeSelectable() const override;
  // The dropped magazine lies just below the tight view, where a fresh top
  // round would peek into the corner: it stays empty until it is seated.
  bool droppedMagazineShowsTopRound() const override { return false; }
};

}  // namespace tarvels::weapons
