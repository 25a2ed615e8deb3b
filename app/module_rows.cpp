#include "platform/core/runtime.hpp"
#include "app_document.hpp"
#include "document_screen_host.hpp"
#include "screen_registry.hpp"
#include "screens/handgun_screens.hpp"
#include "screens/status_rules.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/handguns/m9_all.hpp"
#include "weapons/handguns/register_handguns.hpp"
#include "weapons/revolvers/derringer_all.hpp"
#include "weapons/revolvers/revolver_all.hpp"
#include "weapons/revolvers/register_revolvers.hpp"

namespace tarvels::app {
namespace {
// A weapon clip row: made by class name, set up and cleaned up by its contract.
PartFactory weaponClipRow(std::string className) {
  return {
      [className] { return platform::Runtime::get().classes.create(className); },
      [](platform::DisplayObject& o) {
        if (auto* clip = dynamic_cast<weapons::WeaponClip*>(&o)) clip->setUp();
      },
      [](platform::DisplayObject& o) {
        if (auto* clip = dynamic_cast<weapons::WeaponClip*>(&o)) clip->runCleanup();
      },
  };
}
// How the screens read and drive the clips whose members go beyond the common contract.
screens::ClipAccess handgunClipAccess() {
  screens::ClipAccess a;
  a.revolver = [](const weapons::WeaponClip& c) -> std::optional<screens::RevolverView> {
    auto* r = dynamic_cast<const weapons::RevolverAll*>(&c);
    if (!r) return std::nullopt;
    screens::RevolverView v;
    for (std::size_t i = 0; i < v.roundFrames.size() && i < r->bulletArray.size(); ++i)
      if (r->bulletArray[i]) v.roundFrames[i] = r->bulletArray[i]->currentFrame();
    v.currentRoundActive = r->currentRoundActive;
    v.cylinderIsOpen = r->cylinderIsOpen;
    v.useAllRounds = r->useAllRounds;
    return v;
  };
  a.derringer = [](const weapons::WeaponClip& c) -> std::optional<screens::DerringerView> {
    auto* d = dynamic_cast<const weapons::DerringerAll*>(&c);
    if (!d) return std::nullopt;
    screens::DerringerView v;
    if (d->topRound) v.topLabel = d->topRound->currentFrameLabel();
    if (d->bottomRound) v.bottomLabel = d->bottomRound->currentFrameLabel();
    v.topRoundStaging = d->topRoundStaging;
    v.bottomRoundStaging = d->bottomRoundStaging;
    v.activeRound = d->activeRound;
    v.firingMode = d->firingMode;
    v.isCocked = d->isCocked;
    v.barrelOpen = d->barrelOpen;
    v.leverOpen = d->leverOpen;
    return v;
  };
  a.tweenBarrelClosed = [](weapons::WeaponClip& c) {
    if (auto* d = dynamic_cast<weapons::DerringerAll*>(&c)) d->tweenBarrelClosed();
  };
  a.tweenLeverClosed = [](weapons::WeaponClip& c) {
    if (auto* d = dynamic_cast<weapons::DerringerAll*>(&c)) d->tweenLeverClosed();
  };
  a.giveTriggerBack = [](weapons::WeaponClip& c) {
    if (auto* m = dynamic_cast<weapons::M9All*>(&c)) m->gunCanFire = true;
  };
  return a;
}
}  // namespace

// Each weapon, screen, link, accessory, game and tutorial module adds its rows
// here as it lands.
void addModuleRows(ScreenRegistry& registry) {
  auto& classes = platform::Runtime::get().classes;
  weapons::registerHandgunClips(classes);
  weapons::registerRevolverClips(classes);
  for (const auto& info : weapons::weaponClasses()) {
    std::string name(info.className);
    if (classes.hasClass(name)) registry.addClip(name, weaponClipRow(name));
  }
  // Screens whose clips are built; the others keep the shell's stand-in.
  registry.addBuilder("weapon01", [](AppDocument& d) { screens::pistolMenuBuild(d.screenHost()); });
  registry.addBuilder("weapon14", [](AppDocument& d) { screens::Kim1911MenuBuild(d.screenHost()); });
  registry.addBuilder("weapon10", [](AppDocument& d) { screens::M9MenuBuild(d.screenHost(), handgunClipAccess()); });
  registry.addBuilder("weapon11", [](AppDocument& d) { screens::deagleMenuBuild(d.screenHost()); });
  registry.addBuilder("weapon12", [](AppDocument& d) { screens::glock23MenuBuild(d.screenHost()); });
  registry.addBuilder("weapon04", [](AppDocument& d) {
    screens::revolverMenuBuild(d.screenHost(), handgunClipAccess());
  });
  registry.addBuilder("weapon13", [](AppDocument& d) {
    screens::DerringerMenuBuild(d.screenHost(), handgunClipAccess());
  });
}

}  // namespace tarvels::app
