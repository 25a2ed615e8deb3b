#pragma once
#include <memory>
#include <string>

#include "platform/base/event.hpp"
#include "platform/core/display.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"

namespace tarvels::screens {

// The screen's one optional overlay beside the weapon: an accessory panel or a
// mini-game. The panel and game modules adapt their objects to this; a screen
// whose companion is not built gets none and its companion button does nothing.
class Companion {
 public:
  virtual ~Companion() = default;

  // The object in the companion's document slot.
  virtual std::shared_ptr<platform::DisplayObject> display() const = 0;
  // Which side its pop-outs slide to: false right-handed, true left-handed.
  virtual void setLeftyFlip(bool) = 0;
  // The panel's own close button (acc_Btn_Equip); null for a game.
  virtual std::shared_ptr<platform::DisplayObject> closeButton() const { return nullptr; }
  // The panel's guard (canPerformFunctions / canExecuteAccyFunctions); cleared at exit.
  virtual void setGuard(bool) {}
  // Cancels the companion's own tweens and delayed calls.
  virtual void killPending(platform::TweenEngine&) {}
  // killAllEventsOfAccys / killAllEventsOfQDGame / killAllEventsOfFoFGame.
  virtual void cleanup() = 0;

  // Accessory panel with a magazine choice: 1 standard, 2 extended, other: not set up.
  virtual int extendedMagEquiped() const { return 0; }

  // Games: the game's own active flag (QDGameActive, or GameActive: 2 = a game in progress).
  virtual int activeFlag() const { return 0; }
  virtual void setActiveFlag(int) {}
  virtual void readyWeaponReadout() {}
  virtual void slowDownAccelRate() {}
  virtual void speedUpAccelRate() {}
  virtual void resetMainMenu() {}
  // The shoot/don't-shoot game's snapshot of the pistol's ammunition and jam fields.
  virtual void updateSnapshot() {}
  virtual void revertSnapshot() {}
};

// What a weapon screen needs of the app's document object.
class ScreenHost {
 public:
  virtual ~ScreenHost() = default;

  virtual platform::Runtime& runtime() = 0;
  // The document's display list: the weapon clip at index 0 and the placed instances.
  virtual platform::DisplayObjectContainer& display() = 0;
  // The settings store "tarvels"; every writer flushes after its writes.
  virtual platform::SettingsStore& store() = 0;
  virtual void flushStore() = 0;

  // Named slots: the weapon clip's and the companion's.
  virtual std::shared_ptr<platform::DisplayObject> slot(const std::string& name) const = 0;
  virtual void emptySlot(const std::string& name) = 0;
  // The companion in that slot, or null when the slot is empty or its kind is not built.
  virtual std::shared_ptr<Companion> companion(const std::string& slot) = 0;

  // Camera and torch: the document's cameraFlashIsSupported and cameraAccessNeeded.
  virtual bool torchSupported() const = 0;
  virtual bool cameraHeld() const = 0;
  virtual void setCameraHeld(bool) = 0;
  virtual void fl_makeFlashCall() = 0;
  virtual void fl_killFlashCall() = 0;

  // The document's defaultYForWarningSymbol.
  virtual double warningSymbolDefaultY() const = 0;
  // 1 rotated right, 2 rotated left, 3 upside down, 4 the device's default.
  virtual void applyOrientation(int code) = 0;

  // Hardware keys arrive as KeyboardEvents here (the stage).
  virtual platform::EventDispatcher& keyEvents() = 0;
  // DeviceEvents::ACTIVATE / DEACTIVATE arrive here.
  virtual platform::EventDispatcher& deviceEvents() = 0;

  // Keeps the screen's controller alive until the screen is left.
  virtual void holdScreen(std::shared_ptr<void> controller) = 0;
  // Moves to "weaponSelect" (the controller has already emptied the display).
  virtual void gotoWeaponSelect() = 0;
};

}  // namespace tarvels::screens
