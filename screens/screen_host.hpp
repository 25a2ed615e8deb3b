#pragma once
#include <memory>
#include <string>

#include "platform/base/event.hpp"
#include "platform/core/display.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"
#include "companion.hpp"

namespace tarvels::screens {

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

  // The document's delayTimeGrenade: the fuse-delay field's seconds, as the weapon reads them.
  virtual void setDelayTimeGrenade(int seconds) = 0;

  // The link option applied: on asks the link controller for the group (the
  // first time it sets the controller up), off stops its sending and dispatch.
  virtual void applyLinkOption(bool on) = 0;
  // A linked screen left: the link controller lets go of its clip and stops.
  virtual void linkScreenLeft() {}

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
