#pragma once
#include <functional>
#include <memory>

#include "platform/core/display.hpp"
#include "platform/tween/owner_scope.hpp"
#include "held_touch.hpp"

namespace tarvels::weapons {

class WeaponClip;

// A trigger pressed on its touch area and held by that finger: the press
// reaches the clip once, and so does its end, whether the finger lifts on the
// area, slides off it, lifts anywhere else on the stage or is let go by
// release() (the menu, hiding, leaving).
class TriggerHold {
 public:
  explicit TriggerHold(WeaponClip& clip);
  TriggerHold(const TriggerHold&) = delete;
  TriggerHold& operator=(const TriggerHold&) = delete;

  // Called only while the clip lives (its scope holds it for the call).
  void bind(std::shared_ptr<platform::DisplayObject> area, std::function<void()> onPull,
            std::function<void()> onStop);
  void unbind();
  void release() { hold_.release(); }
  bool held() const { return hold_.held(); }

 private:
  WeaponClip& clip_;
  HeldTouch hold_;
  platform::OwnerScope scope_;
};

}  // namespace tarvels::weapons
