/*
 * Adapts the document to the host interface that the weapon screens work against. Calls are
 * forwarded to doc_, which holds the slots, the store and the camera flags, so a change made
 * through the host is seen at once by the document's own code.
 */
#pragma once
#include "app_document.hpp"
#include "screens/screen_host.hpp"

namespace tarvels::app {

// The weapon screens' view of the document.
class DocumentScreenHost : public screens::ScreenHost {
 public:
  explicit DocumentScreenHost(AppDocument& doc) : doc_(doc) {}

  platform::Runtime& runtime() override { return doc_.runtime(); }
  platform::DisplayObjectContainer& display() override { return doc_; }
  // Dereferences the pointer without a check, so the document's store must be set before a screen
  // asks for it.
  platform::SettingsStore& store() override { return *doc_.mySharedObject; }
  void flushStore() override { doc_.flushStore(); }
  std::shared_ptr<platform::DisplayObject> slot(const std::string& name) const override {
    return doc_.slot(name);
  }
  void emptySlot(const std::string& name) override { doc_.emptySlot(name); }
  // The companion the frame made into that slot (a panel or a game), or null.
  std::shared_ptr<screens::Companion> companion(const std::string& name) override {
    // The dynamic cast yields null for an object that is not a Companion as well as for a null
    // slot, so callers test one result.
    return std::dynamic_pointer_cast<screens::Companion>(doc_.slot(name));
  }
  bool torchSupported() const override { return doc_.cameraFlashIsSupported; }
  bool cameraHeld() const override { return doc_.cameraAccessNeeded; }
  void setCameraHeld(bool held) override { doc_.cameraAccessNeeded = held; }
  void fl_makeFlashCall() override { doc_.fl_makeFlashCall(); }
  void fl_killFlashCall() override { doc_.fl_killFlashCall(); }
  double warningSymbolDefaultY() const override { return doc_.defaultYForWarningSymbol; }
  void setDelayTimeGrenade(int seconds) override { doc_.setDelayTimeGrenade(seconds); }
  void applyOrientation(int code) override { doc_.applyOrientation(code); }
  void applyLinkOption(bool on) override { doc_.applyLinkOption(on); }
  void linkScreenLeft() override { doc_.linkScreenLeft(); }
  platform::EventDispatcher& keyEvents() override { return *doc_.runtime().stage; }
  platform::EventDispatcher& deviceEvents() override;
  void holdScreen(std::shared_ptr<void> controller) override { doc_.holdScreen(std::move(controller)); }
  void gotoWeaponSelect() override { doc_.gotoScreen("weaponSelect"); }

 private:
  // A plain reference: the host must not be used after the document is gone.
  AppDocument& doc_;
};

}  // namespace tarvels::app
