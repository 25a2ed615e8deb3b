#include "accessory_panel.hpp"

namespace tarvels::accessories {

AccessoryPanel::~AccessoryPanel() = default;

}  // namespace tarvels::accessories
