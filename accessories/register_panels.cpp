/*
 * Hands one registry to nine panel register calls in turn. A panel's class reaches the registry by
 * this path only if its register call stands in the function's list.
 */
#include "register_panels.hpp"

#include "aug_panel.hpp"
#include "barrel_panels.hpp"
#include "glock23_panel.hpp"
#include "kimber1911_panel.hpp"
#include "m4_panel.hpp"
#include "mp5_panel.hpp"
#include "mp9_panel.hpp"
#include "p90_panel.hpp"

namespace tarvels::accessories {

void registerPanels(screens::CompanionRegistry& registry) {
  registerGlock23Panel(registry);
  registerKimber1911Panel(registry);
  registerMP5Panel(registry);
  registerAUGPanel(registry);
  registerP90Panel(registry);
  registerMP9Panel(registry);
  registerM4Panel(registry);
  registerM134Panel(registry);
  registerRPG7Panel(registry);
}

}  // namespace tarvels::accessories
