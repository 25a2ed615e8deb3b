#pragma once
#include <functional>
#include <memory>

#include "platform/core/display.hpp"
#include "platform/core/stage.hpp"
#include "platform/tween/owner_scope.hpp"
#include "held_touch.hpp"

namespace tarvels::weapons {

class WeaponClip;

// A trigger pressed on its touch area and held by that finger: the press
// reaches the clip once, and so does its end, whether the finger lifts on the
// area, slides off it, lifts anywhere else on the stage or is let go by
// release() (the menu, hiding, leaving). Another finger ending or passing over
// the area leaves a held trigger pulled.
class TriggerHold {
 public:
  explicit TriggerHold(WeaponClip& clip);
  TriggerHold(const TriggerHold&) = delete;
  TriggerHold& operator=(const TriggerHold&) = delete;

  struct Touches {
    // Called only while the clip lives (its scope holds it for the call).
    std::function<void(const platform::TouchEvent&)> onPull;
    std::function<void()> onStop;
    // A finger rolling off a part drawn inside the area ends the pull too.
    bool endsOnRollOut = false;
    // A second finger's press takes the trigger over: the first one's lift no longer ends it.
    bool latestPressHolds = false;
  };

  // Called only while the clip lives (its scope holds it for the call).
  void bind(std::shared_ptr<platform::DisplayObject> area, std::function<void()> onPull,
            std::function<void()> onStop);
  void bind(std::shared_ptr<platform::DisplayObject> area, Touches touches);
  void unbind();
  void release() { hold_.release(); }
  // The trigger is let go by the clip's own steps; no end follows.
  void forget() { hold_.forget(); }
  bool held() const { return hold_.held(); }
  bool heldBy(int touchPointID) const { return hold_.heldBy(touchPointID); }

 private:
  WeaponClip& clip_;
  HeldTouch hold_;
  platform::OwnerScope scope_;
};

}  // namespace tarvels::weapons
