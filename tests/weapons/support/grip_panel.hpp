#pragma once
#include <memory>

#include "platform/core/display.hpp"
#include "weapons/automatic/automatic_weapon_clip.hpp"

namespace tarvels::weapons::test {

// The accessory panel as a weapon's trigger asks it: the weapon counts as
// held by a grip when `held` says so.
struct FakeGripPanel : platform::Sprite, GripCheckingPanel {
  std::weak_ptr<WeaponClip> weapon;
  bool held = false;
  int asked = 0;
  void checkForStageHoldingGrip() override {
    ++asked;
    if (auto w = weapon.lock()) {
      w->holdingGrip = held;
      w->updateLeftFlipState();
    }
  }
};

}  // namespace tarvels::weapons::test
