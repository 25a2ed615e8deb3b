#pragma once
#include <memory>

#include "platform/core/display.hpp"
#include "platform/tween/tween_engine.hpp"

namespace tarvels::screens {

class PanelRole;
class GameRole;

// The screen's one optional overlay beside the weapon: an accessory panel or a
// mini-game. The panel and game modules (accessories/, games/) adapt their
// objects to this from their bases; a screen whose companion is not built gets
// none and its companion button does nothing.
class Companion {
 public:
  virtual ~Companion() = default;

  // The object in the companion's document slot.
  virtual std::shared_ptr<platform::DisplayObject> display() const = 0;
  // Which side its pop-outs slide to: false right-handed, true left-handed.
  virtual void setLeftyFlip(bool) = 0;
  // The panel's guard (canPerformFunctions / canExecuteAccyFunctions); cleared at exit.
  virtual void setGuard(bool) {}
  // Cancels the companion's own tweens and delayed calls.
  virtual void killPending(platform::TweenEngine&) {}
  // killAllEventsOfAccys / killAllEventsOfQDGame / killAllEventsOfFoFGame.
  virtual void cleanup() = 0;

  // What the screen calls on a panel or on a game; null where the companion is not one.
  virtual PanelRole* panel() { return nullptr; }
  virtual GameRole* game() { return nullptr; }
};

// What a screen calls on an accessory panel. Every call has a do-nothing default.
class PanelRole {
 public:
  virtual ~PanelRole() = default;
  // The panel's own close button (acc_Btn_Equip).
  virtual std::shared_ptr<platform::DisplayObject> closeButton() const { return nullptr; }
  // The magazine choice: 1 standard, 2 extended, other: not set up.
  virtual int extendedMagEquiped() const { return 0; }
};

// What a screen calls on a mini-game. Every call has a do-nothing default.
class GameRole {
 public:
  virtual ~GameRole() = default;
  // The game's own active flag (QDGameActive, or GameActive: 2 = a game in progress).
  virtual int activeFlag() const { return 0; }
  virtual void setActiveFlag(int) {}
  virtual void readyWeaponReadout() {}
  virtual void slowDownAccelRate() {}
  virtual void speedUpAccelRate() {}
  virtual void resetMainMenu() {}
  // The screen hid the game (its panel button, or a stored hidden state).
  virtual void companionHidden() {}
  // The shoot/don't-shoot game's snapshot of the pistol's ammunition and jam fields.
  virtual void updateSnapshot() {}
  virtual void revertSnapshot() {}

  // The crossbow balloon game: its picture is the companion's display, its
  // controls a second clip the game shows and hides.
  virtual void setGameActive(bool) {}
  virtual void setShowHints(bool) {}
  virtual void startGame() {}
  virtual void stopGame() {}
  virtual void clearGame() {}
  virtual void switchToBowTopView() {}
  virtual void updateArrowDepartureParameters() {}
  virtual void setControlsShown(bool) {}
};

}  // namespace tarvels::screens
