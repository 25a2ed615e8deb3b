#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accessory_panel.hpp"

namespace tarvels::accessories {

// The panel classes built so far, by the class name a weapon row's companion
// entry gives; the shell makes each into its slot and sets it up after the clip.
struct PanelClass {
  std::string className;
  std::function<std::shared_ptr<AccessoryPanel>(platform::Runtime&)> make;
};
const std::vector<PanelClass>& panelClasses();

}  // namespace tarvels::accessories
