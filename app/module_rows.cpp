#include "accessories/register_panels.hpp"
#include "platform/core/runtime.hpp"
#include "platform/services/services.hpp"
#include "app_document.hpp"
#include "link/mollrake_example.hpp"
#include "document_screen_host.hpp"
#include "games/register_games.hpp"
#include "screen_registry.hpp"
#include "screens/companion_registry.hpp"
#include "screen_table.hpp"
#include "platform/base/log.hpp"
#include "screens/weapon_screens.hpp"
#include "tutorials/tutorial_loader.hpp"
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

// The document a companion stands in, once the frame has placed it.
AppDocument* documentOf(platform::DisplayObject& o) {
  for (auto* p = o.parent(); p; p = p->parent())
    if (auto* doc = dynamic_cast<AppDocument*>(p)) return doc;
  return nullptr;
}

// The companion classes the panel and game modules register, as the shell's
// rows: made with the app's runtime, set up once placed in the document with
// the screens' view of it and the app's device, after the clip.
class CompanionRows final : public screens::CompanionRegistry {
 public:
  CompanionRows(ScreenRegistry& registry, platform::Services& services) : registry_(registry), services_(services) {}

  void addCompanion(const std::string& className, screens::CompanionClass c) override {
    auto cls = std::make_shared<const screens::CompanionClass>(std::move(c));
    auto& services = services_;
    registry_.addCompanion(className, {
        [&services, cls] { return cls->make(services.runtime)->display(); },
        [&services, cls](platform::DisplayObject& o) {
          auto* companion = dynamic_cast<screens::Companion*>(&o);
          auto* doc = documentOf(o);
          if (!companion || !doc) return;
          cls->setUp(*companion, doc->screenHost(), {&services.device, services.accelerometer, services.pixelsOverlap});
        },
        [cls](platform::DisplayObject& o) {
          if (auto* companion = dynamic_cast<screens::Companion*>(&o)) cls->cleanup(*companion);
        },
    });
  }

 private:
  ScreenRegistry& registry_;
  platform::Services& services_;
};
}  // namespace

// Each link, accessory, game and tutorial module adds its rows here as it
// lands. Weapons need nothing here: every registered row gives its clip and
// its screen, built from the row.
void addModuleRows(ScreenRegistry& registry, platform::Services& services) {
  weapons::registerWeaponFamilies(services.runtime.classes);
  CompanionRows companions(registry, services);
  accessories::registerPanels(companions);
  games::registerGames(companions);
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
    l.pointAt = [w](const std::shared_ptr<platform::DisplayObject>& clip, const weapons::WeaponRow& row) {
      if (auto c = w.lock()) c->pointAt(std::dynamic_pointer_cast<weapons::WeaponClip>(clip), row);
    };
    l.send = [w](weapons::LinkCommand cmd) {
      if (auto c = w.lock()) c->send(cmd);
    };
    l.screenLeft = [w] {
      if (auto c = w.lock()) c->screenLeft();
    };
    l.applyOption = [w](bool on) {
      if (auto c = w.lock()) c->applyOption(on);
    };
    l.observe = [w](platform::PeerObserver o) {
      if (auto c = w.lock()) c->setObserver(std::move(o));
    };
    return l;
  });
  // The demonstrations animate the weapon classes, so they load after them.
  if (auto folder = services.assetDir() / "tutorials"; !services.assetDir().empty() && std::filesystem::is_directory(folder))
    for (const auto& e : tutorials::loadTutorialFolder(folder, services.runtime).errors) platform::trace("tutorials: " + e);
}

}  // namespace tarvels::app
