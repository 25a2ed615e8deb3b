#pragma once
#include "accessory_panel.hpp"

namespace tarvels::accessories {

// The M4's panel: suppressor, light, launcher, optic in seven, grip, rear
// flip-up sight and bipod, with the launcher's exclusions. The seventh optic
// sits where the rear sight folds, so the two are never fitted together.
class M4Panel : public AccessoryPanel {
 public:
  static constexpr const char* kClassName = "acc_M4_Bkgd";
  static constexpr int kOpticWithoutSight = 7;
  explicit M4Panel(platform::Runtime& rt);

 protected:
  void beforeClickedToggle(Fitted& s) override;
  void colourChosen(Fitted& s) override;

 private:
  bool opticShowsSeven() const;
};

const PanelRows& m4PanelRows();
void registerM4Panel(screens::CompanionRegistry& registry);

}  // namespace tarvels::accessories
