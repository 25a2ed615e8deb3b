#pragma once
#include "accessory_panel.hpp"

namespace tarvels::accessories {

// The Glock 23's panel: optic, laser, light and silencer slide on and off
// without fading, with no quiet period and no re-apply at the start; the
// magazine button swaps the standard and the extended magazine: a seated
// magazine drops, the cases cross-fade, and the new one goes in at the end.
class Glock23Panel : public AccessoryPanel {
 public:
  static constexpr const char* kClassName = "acc_Glock23_Bkgd";
  static constexpr int kStandard = 15, kExtended = 31, kUnlimited = 100000;
  explicit Glock23Panel(platform::Runtime& rt);

  int extendedMagEquiped() const override { return extendedMag_; }
  bool magazineAnimating() const { return magazineAnimating_; }

  std::shared_ptr<platform::MovieClip> acc_Btn_Extd_Mag;

  void fl_acc_Btn_Extd_Mag_OnAndOff();
  void setUpMagazines();
  void toggleMagazine();
  void setMagAnimatingFalse();

 protected:
  void setUpOwnLast() override;

 private:
  // The screen's rule: unlimited ammunition, else the choice's magazine.
  int capacityOf(int choice) const;
  int extendedMag_ = 1;
  bool magazineAnimating_ = false;
  std::shared_ptr<platform::DisplayObject> case_, extendedCase_, topRound_;
};

const PanelRows& glock23PanelRows();
void registerGlock23Panel(screens::CompanionRegistry& registry);

}  // namespace tarvels::accessories
