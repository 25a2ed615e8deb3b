/*
 * Marks the enclosing weapon as held while a finger is on the grip area, setting the weapon's flag
 * first and then having it update its flip state.
 */
#include "grip_widget.hpp"

#include "platform/core/stage.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;

GripWidget::GripWidget(platform::Runtime& rt) : AccessoryWidget(rt, kClassName, {}) {
  mc_hitbox_Grip = part("mc_hitbox_Grip");
}

void GripWidget::setUpOwn() {
  stop();
  holdingGrip = gripAlreadyHeld = false;
  scope_.listen(mc_hitbox_Grip, TE::TOUCH_BEGIN, "fl_VertGripTouchBegin", [this] { fl_VertGripTouchBegin(); });
  // One finger leaving may raise several of these; a repeated hold(false) writes the same values
  // again.
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT, TE::TOUCH_OUT})
    scope_.listen(mc_hitbox_Grip, type, "fl_VertGripTouchEnd", [this] { fl_VertGripTouchEnd(); });
}

void GripWidget::hold(bool held) {
  holdingGrip = held;
  // The widget's own flag is already recorded above; the weapon's is left to whatever else holds
  // it.
  if (gripAlreadyHeld) return;
  for (auto* p = parent(); p; p = p->parent()) {
    if (auto* clip = dynamic_cast<WeaponClip*>(p)) {
      clip->holdingGrip = held;
      clip->updateLeftFlipState();
      return;
    }
  }
}

}  // namespace tarvels::weapons
