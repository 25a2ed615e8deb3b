#pragma once
#include "accessory_panel.hpp"

namespace tarvels::accessories {

// The P90's panel: a body colour for receiver and forend, a suppressor in
// three colours, a light, an optic in eight and flip-up sights. The optic and
// the sights exclude each other; the upper receiver shows its tall drawing
// (frame 2) while the sights are up and for every optic colour but the first.
class P90Panel : public AccessoryPanel {
 public:
  static constexpr const char* kClassName = "acc_P90_Bkgd";
  static constexpr const char* kUpperKey = "upperEquipedP90Data";
  static constexpr double kOpticWithSightsX = 457.35;
  explicit P90Panel(platform::Runtime& rt);

  // The upper's frame from the sights and the optic colour, shown and stored.
  void setUpUpper();

 protected:
  bool clickAllowed(Fitted& s) override;
  void afterToggle(Fitted& s) override;
  void colourChosen(Fitted& s) override;
  double fittedX(const Fitted& s) const override;
  void setUpOwnLast() override { setUpUpper(); }
};

const PanelRows& p90PanelRows();
void registerP90Panel(screens::CompanionRegistry& registry);

}  // namespace tarvels::accessories
