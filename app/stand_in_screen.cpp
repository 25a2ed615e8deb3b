#include "stand_in_screen.hpp"

#include <algorithm>

#include "platform/base/log.hpp"
#include "platform/device/device_services.hpp"
#include "platform/store/default_read.hpp"
#include "store_keys.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::app {

using platform::DisplayObject;

namespace {
// The user's name for the weapon, as the carousel shows it.
std::string titleFor(const AppDocument& doc, const WeaponScreenRow& row) {
  for (const auto* c : carousel()) {
    if (c->label != row.label && c->carousel.shortLabel != row.label) continue;
    std::string def(c->carousel.defaultName);
    return doc.mySharedObject ? platform::readText(*doc.mySharedObject, keys::gunNameKey(c->carousel.nameNumber), def)
                              : def;
  }
  return std::string(row.weapon);
}
}  // namespace

std::shared_ptr<StandInScreen> StandInScreen::build(AppDocument& doc, const WeaponScreenRow& row) {
  std::shared_ptr<StandInScreen> s(new StandInScreen(doc, row));
  s->setUp();
  return s;
}

StandInScreen::~StandInScreen() = default;

void StandInScreen::setUp() {
  auto& rt = doc_.runtime();
  auto clip = doc_.slot(std::string(row_.clipSlot));
  // A plain centred layout: the whole clip inside 820 x 380 around the stage centre.
  if (clip) {
    fitByWhatItShows(*clip, doc_, platform::Rect::of(512 - 410, 300 - 190, 820, 380));
    // The weapon's recoil returns to where it now stands, as on a weapon screen.
    if (auto* w = dynamic_cast<weapons::WeaponClip*>(clip.get())) w->updateTarvelStageX();
  }

  std::shared_ptr<DisplayObject> bar;
  if (rt.symbols.has("app_WeaponStandIn")) bar = rt.classes.create("app_WeaponStandIn");
  if (auto* c = bar ? bar->asContainer() : nullptr) {
    bar->name = "weaponStandIn";
    doc_.addChild(bar);
    if (auto t = std::dynamic_pointer_cast<platform::TextField>(c->findByPath("standInTitle"))) {
      t->setText(titleFor(doc_, row_));
      t->mouseEnabled = false;
    }
    back_ = c->findByPath("standInBack");
  }

  scope_.listen(back_, platform::MouseEvents::CLICK, "standInBack", [this] { leave(); });
  scope_.listen<platform::KeyboardEvent>(rt.stage, platform::KeyboardEvent::KEY_DOWN, "standInKeys",
                                         [this](platform::KeyboardEvent& k) {
                                           // MENU lets a held trigger or handle go, as on a weapon screen.
                                           if (k.key == platform::Key::Menu) releaseHeldControls();
                                           if (k.key != platform::Key::Back) return;
                                           k.preventDefault();
                                           k.stopImmediatePropagation();
                                           leave();
                                         });
  // A finger held on the weapon when the app goes to the background lifts unseen.
  scope_.listen(doc_.deviceEvents(), platform::DeviceEvents::DEACTIVATE, "standInRelease",
                [this] { releaseHeldControls(); });
}

void StandInScreen::releaseHeldControls() {
  if (auto* w = dynamic_cast<weapons::WeaponClip*>(doc_.slot(std::string(row_.clipSlot)).get()))
    w->releaseHeldControls();
}

void StandInScreen::leave() {
  if (!active_) return;
  active_ = false;
  auto keep = shared_from_this();
  doc_.leaveWeaponScreen([this] { scope_.clear(); });
}

}  // namespace tarvels::app
