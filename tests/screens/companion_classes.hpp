#pragma once
// The real panels and games beside a weapon screen: their classes registered
// as the app registers them, and placed and set up as the app's weapon frame
// places them.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "accessories/register_panels.hpp"
#include "games/register_games.hpp"
#include "screen_fixture.hpp"
#include "screens/companion_registry.hpp"

namespace tarvels::screens::testing {

class CompanionClasses final : public CompanionRegistry {
 public:
  CompanionClasses() {
    accessories::registerPanels(*this);
    games::registerGames(*this);
  }
  void addCompanion(const std::string& className, CompanionClass c) override { classes_[className] = std::move(c); }
  const CompanionClass* find(const std::string& className) const {
    auto it = classes_.find(className);
    return it == classes_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, CompanionClass> classes_;
};

// The weapon frame as the app enters it: the layout and the clip, set up; then
// each companion of the row in its order, made by its registered class (or,
// with none, from its drawing), placed as its entry says and set up there.
// make, where given, makes the companion of that class name in the registered
// class's place (a recording kind of the real class).
inline void enterAsTheApp(TestDocument& doc, const WeaponMenuConfig& row, std::shared_ptr<weapons::WeaponClip> clip,
                          const CompanionClasses& classes, const CompanionDevices& devices,
                          const std::function<std::shared_ptr<Companion>(const std::string&)>& make = {}) {
  doc.enter(row, clip);
  std::shared_ptr<platform::DisplayObject> previous = clip;
  for (const auto& c : row.companions) {
    const CompanionClass* cls = classes.find(c.className);
    std::shared_ptr<Companion> comp;
    std::shared_ptr<platform::DisplayObject> o;
    if (cls) {
      comp = make ? make(c.className) : nullptr;
      if (!comp) comp = cls->make(doc.runtime());
      o = comp->display();
    } else {
      o = doc.runtime().classes.create(c.className);
    }
    if (!o) continue;
    o->name = c.slot;
    if (c.x) o->x = *c.x;
    if (c.y) o->y = *c.y;
    if (c.width) o->setWidth(*c.width);
    if (c.height) o->setHeight(*c.height);
    if (c.hidden) o->visible = false;
    if (c.transparent) o->alpha = 0;
    if (c.placement == weapons::CompanionPlacement::BelowSettingsMenu) {
      auto menu = doc.getChildByName(row.settingsMenu);
      doc.addChildAt(o, menu ? doc.getChildIndex(menu.get()) : doc.numChildren());
    } else {
      doc.addChildAt(o, doc.getChildIndex(previous.get()) + 1);
    }
    doc.slots[c.slot] = o;
    if (comp) doc.companions[c.slot] = comp;
    previous = o;
    if (cls) cls->setUp(*comp, doc, devices);
  }
}

}  // namespace tarvels::screens::testing
