#include "platform/core/runtime.hpp"
#include "platform/services/services.hpp"
#include "app_document.hpp"
#include "link/mollrake_example.hpp"
#include "document_screen_host.hpp"
#include "screen_registry.hpp"
#include "screen_table.hpp"
#include "screens/weapon_screens.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/families/register_weapon_families.hpp"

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

// Each link, accessory, game and tutorial module adds its rows here as it
// lands. Weapons need nothing here: every registered row gives its clip and
// its screen, built from the row.
void addModuleRows(ScreenRegistry& registry, platform::Services& services) {
  weapons::registerWeaponFamilies(services.runtime.classes);
  for (const auto* row : weapons::weaponRows()) {
    if (!row->make) continue;
    registry.addClip(row->clipClass, weaponClipRow(services, row->clipClass));
    if (row->hasScreen())
      registry.addBuilder(row->label, [row](AppDocument& d) { screens::buildWeaponScreen(d.screenHost(), *row); });
  }
  registry.setLinkFactory([&services] {
    auto c = std::make_shared<link::MollrakeExample>(services.runtime.clock, *services.peerNetwork);
    std::weak_ptr<link::MollrakeExample> w = c;
    LinkController l;
    l.object = c;
    l.pointAt = [w](const std::shared_ptr<platform::DisplayObject>& clip, const std::string& slot) {
      if (auto c = w.lock()) c->pointAt(std::dynamic_pointer_cast<weapons::WeaponClip>(clip), slot);
    };
    l.send = [w](weapons::LinkCommand cmd) {
      if (auto c = w.lock()) c->send(cmd);
    };
    l.screenLeft = [w] {
      if (auto c = w.lock()) c->screenLeft();
    };
    l.observe = [w](platform::PeerObserver o) {
      if (auto c = w.lock()) c->setObserver(std::move(o));
    };
    return l;
  });
}

}  // namespace tarvels::app
