#include "platform/core/runtime.hpp"
#include "platform/services/services.hpp"
#include "app_document.hpp"
#include "document_screen_host.hpp"
#include "screen_registry.hpp"
#include "screens/handgun_screens.hpp"
#include "screens/smg_screens.hpp"
#include "screens/status_rules.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/handguns/register_handguns.hpp"
#include "weapons/revolvers/register_revolvers.hpp"
#include "weapons/smg/register_smg.hpp"

namespace tarvels::app {
namespace {
// A weapon clip row: made by class name, set up and cleaned up by its contract.
PartFactory weaponClipRow(platform::Services& services, std::string className) {
  return {
      [&services, className] {
        auto o = services.runtime.classes.create(className);
        // The clip reads the device's accelerometer that this app was given.
        if (auto* clip = dynamic_cast<weapons::WeaponClip*>(o.get()))
          clip->setAccelerometerSource(services.accelerometer);
        return o;
      },
      [](platform::DisplayObject& o) {
        if (auto* clip = dynamic_cast<weapons::WeaponClip*>(&o)) clip->setUp();
      },
      [](platform::DisplayObject& o) {
        if (auto* clip = dynamic_cast<weapons::WeaponClip*>(&o)) clip->runCleanup();
      },
  };
}
}  // namespace

// Each weapon, screen, link, accessory, game and tutorial module adds its rows
// here as it lands.
void addModuleRows(ScreenRegistry& registry, platform::Services& services) {
  auto& classes = services.runtime.classes;
  weapons::registerHandgunClips(classes);
  weapons::registerRevolverClips(classes);
  weapons::registerSmgClips(classes);
  for (const auto& info : weapons::weaponClasses()) {
    std::string name(info.className);
    if (classes.hasClass(name)) registry.addClip(name, weaponClipRow(services, name));
  }
  // Screens whose clips are built; the others keep the shell's stand-in.
  for (const auto* row : screens::handgunRows())
    registry.addBuilder(row->label, [row](AppDocument& d) { screens::buildWeaponScreen(d.screenHost(), *row); });
  for (const auto& b : screens::smgBuilders())
    if (classes.hasClass(b.row->clipClass))
      registry.addBuilder(b.row->label, [build = b.build](AppDocument& d) { build(d.screenHost()); });
}

}  // namespace tarvels::app
