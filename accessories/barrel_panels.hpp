#pragma once
#include "accessory_panel.hpp"

namespace tarvels::accessories {

// The M134's panel: the long barrel or the short one, applied by a call on
// the clip at once, with no slide and no sound.
class M134Panel : public AccessoryPanel {
 public:
  static constexpr const char* kClassName = "acc_M134_Bkgd";
  explicit M134Panel(platform::Runtime& rt);
};

// The RPG-7's panel: the long tube or the short one, applied at once, and the
// scope slid on and off.
class RPG7Panel : public AccessoryPanel {
 public:
  static constexpr const char* kClassName = "acc_RPG7_Bkgd";
  explicit RPG7Panel(platform::Runtime& rt);
};

const PanelRows& m134PanelRows();
const PanelRows& rpg7PanelRows();
void registerM134Panel(screens::CompanionRegistry& registry);
void registerRPG7Panel(screens::CompanionRegistry& registry);

}  // namespace tarvels::accessories
