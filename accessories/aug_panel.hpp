#pragma once
#include "accessory_panel.hpp"

namespace tarvels::accessories {

// The AUG's panel: suppressor, light, launcher, optic, grip, flip-up sights and
// bipod, with the launcher's exclusions. The optic stands further back while
// the sights are up, so a change of the sights slides a fitted optic to its new
// place, and neither of the two buttons acts while the other part slides.
class AUGPanel : public AccessoryPanel {
 public:
  static constexpr const char* kClassName = "acc_AUG_Bkgd";
  static constexpr double kOpticWithSightsX = 457.35;  // opticEquipedBUISX
  explicit AUGPanel(platform::Runtime& rt);

 protected:
  bool clickAllowed(Fitted& s) override;
  void afterToggle(Fitted& s) override;
  double fittedX(const Fitted& s) const override;
};

const PanelRows& augPanelRows();
void registerAUGPanel(screens::CompanionRegistry& registry);

}  // namespace tarvels::accessories
