#pragma once
#include <memory>
#include <vector>

#include "platform/core/display.hpp"
#include "platform/tween/tween_engine.hpp"

namespace tarvels::weapons {
class WeaponClip;
struct CompanionEntry;
}  // namespace tarvels::weapons

namespace tarvels::screens {

class ScreenHost;
struct ScreenSettings;

// What a companion reaches of the screen that hosts it.
class CompanionSite {
 public:
  virtual weapons::WeaponClip& weapon() const = 0;
  // Its entry in the weapon's row: its store key and its x in either hand.
  virtual const weapons::CompanionEntry& entry() const = 0;
  virtual ScreenHost& host() const = 0;
  // The menu's settings as the screen holds them.
  virtual const ScreenSettings& settings() const = 0;
  // The HUD buttons there are: the gear, zoom in, zoom out and the companion's own.
  virtual std::vector<std::shared_ptr<platform::DisplayObject>> hudButtons() const = 0;
  // The x of the HUD buttons' column in either hand.
  virtual double buttonColumn(bool left) const = 0;
  // What the companion shows has changed (shown, hidden, a board out or back):
  // the screen's status row clears it anew.
  virtual void companionMoved() = 0;

 protected:
  ~CompanionSite() = default;
};

// The screen's one optional overlay beside the weapon: an accessory panel or a
// mini-game. The screen calls only this; what a panel or a game does with each
// call is its own, written in its class (accessories/, games/). A screen whose
// companion is not built gets none, and its companion button does nothing.
class Companion {
 public:
  virtual ~Companion() = default;

  // The object in the companion's document slot.
  virtual std::shared_ptr<platform::DisplayObject> display() const = 0;
  // The name the screen listens to the companion's HUD button under.
  virtual const char* buttonHandler() const = 0;
  // Its own close button, where it has one, and a tap on it.
  virtual std::shared_ptr<platform::DisplayObject> closeButton() const { return nullptr; }
  virtual void closed() {}

  // Handed the screen by the screen's build, before any call below.
  void attachSite(CompanionSite& site) { site_ = &site; }
  // EquipCode: 2 shown, 1 hidden; 0 until a shown state was applied.
  int shownFlag() const { return shownFlag_; }

  // Its stored shown state applied: at the build, and whenever the screen reads its settings again.
  virtual void applyStoredState() = 0;
  // Its HUD button pressed.
  virtual void toggle() = 0;
  // The hand applied: where it stands and which side its pop-outs slide to.
  virtual void placeForHand(bool left) = 0;
  // The hints option applied.
  virtual void hintsApplied(bool) {}
  // While true, the screen applies none of the ammunition, jam and auto reload options.
  virtual bool ownsAmmunition() const { return false; }
  // The end of a settings pass in which the screen applied the ammunition.
  virtual void settingsApplied() {}
  // While true, the screen leaves the HUD buttons' column and the dim switch alone.
  virtual bool ownsHudButtons() const { return false; }
  // Where its boards stand on the stage, or will stand once a slide under way
  // ends; none while it is hidden. The screen's status row keeps clear of them.
  virtual std::vector<platform::Rect> boards() const;
  // The magazine the companion fits: 1 standard, 2 extended, 0 none.
  virtual int extendedMagEquiped() const { return 0; }
  // The screen is left: everything the companion runs ends, in its own order,
  // before the weapon clip is cleaned up.
  virtual void teardown(platform::TweenEngine& engine) = 0;

 protected:
  CompanionSite& site() const { return *site_; }
  // The shown state taken, stored under the entry's key and flushed at once.
  void storeShownFlag(int flag);
  // The stored shown state; missing or out of range reads as shown.
  int storedShownFlag() const;
  // Its display at the entry's x for that hand.
  void standForHand(bool left) const;
  // Tells the screen that its boards have moved.
  void boardsMoved() const {
    if (site_) site_->companionMoved();
  }

 private:
  CompanionSite* site_ = nullptr;
  int shownFlag_ = 0;
};

}  // namespace tarvels::screens
