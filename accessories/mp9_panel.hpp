#pragma once
#include "accessory_panel.hpp"

namespace tarvels::accessories {

// The MP9's panel: suppressor, light, folding stock and an optic in six. The
// stock's tap area works only while the stock is on, and a stock taken off
// unfolded folds back as it goes. The suppressor alone holds the weapon, and
// the clip keeps the hold of a finger on its own grip area.
class MP9Panel : public AccessoryPanel {
 public:
  static constexpr const char* kClassName = "acc_MP9_Bkgd";
  explicit MP9Panel(platform::Runtime& rt);

 protected:
  void afterToggle(Fitted& s) override;
};

const PanelRows& mp9PanelRows();
void registerMP9Panel(screens::CompanionRegistry& registry);

}  // namespace tarvels::accessories
