#pragma once
#include <functional>
#include <memory>

#include "platform/base/listener_table.hpp"
#include "platform/core/display.hpp"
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

  // Each must guard the clip's lifetime (the listeners keep them).
  void bind(std::shared_ptr<platform::DisplayObject> area, std::function<void()> onPull,
            std::function<void()> onStop);
  void unbind();
  void release() { hold_.release(); }
  bool held() const { return hold_.held(); }

 private:
  WeaponClip& clip_;
  HeldTouch hold_;
  platform::ListenerTable listeners_;
};

}  // namespace tarvels::weapons
