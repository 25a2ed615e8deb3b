#include "register_panels.hpp"

#include "glock23_panel.hpp"
#include "kimber1911_panel.hpp"
#include "mp5_panel.hpp"

namespace tarvels::accessories {

void registerPanels(screens::CompanionRegistry& registry) {
  registerGlock23Panel(registry);
  registerKimber1911Panel(registry);
  registerMP5Panel(registry);
}

}  // namespace tarvels::accessories
