#pragma once
#include "screens/companion.hpp"

namespace tarvels::accessories {

// An accessory panel as its screen works it: its button and its close button
// show and hide it, its shown state is stored, it stands at its entry's x with
// its side boards sliding to the hand's side, and it is torn down guard first
// (nothing it starts runs after), then its pending tweens and calls, then its
// listeners. Every panel derives from this (AccessoryPanel).
class PanelCompanion : public screens::Companion {
 public:
  const char* buttonHandler() const override { return "clickToLaunchQD"; }
  void closed() override { hide(); }
  void applyStoredState() override;
  void toggle() override;
  void placeForHand(bool left) override {
    standForHand(left);
    setLeftyFlip(left);
  }
  void teardown(platform::TweenEngine& engine) override {
    setGuard(false);
    killPending(engine);
    cleanup();
  }

  // Which side its side boards slide to: false right-handed, true left-handed.
  virtual void setLeftyFlip(bool left) = 0;

 protected:
  // The panel's guard (canExecuteAccyFunctions).
  virtual void setGuard(bool on) = 0;
  // Cancels the panel's own tweens and delayed calls.
  virtual void killPending(platform::TweenEngine& engine) = 0;
  // Its listeners taken away (killAllEventsOfAccys).
  virtual void cleanup() = 0;

 private:
  void show();
  void hide();
};

}  // namespace tarvels::accessories
