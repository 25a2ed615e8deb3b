#include "grip_widget.hpp"

#include "platform/core/stage.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;

GripWidget::GripWidget(platform::Runtime& rt) : platform::MovieClip(rt, kClassName) {
  mc_hitbox_Grip = part("mc_hitbox_Grip");
}

void GripWidget::setUp() {
  stop();
  scope_.listen(mc_hitbox_Grip, TE::TOUCH_BEGIN, "fl_HoldGrip", [this] { hold(true); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT, TE::TOUCH_OUT})
    scope_.listen(mc_hitbox_Grip, type, "fl_ReleaseGrip", [this] { hold(false); });
}

void GripWidget::hold(bool held) {
  holdingGrip = held;
  if (gripAlreadyHeld) return;
  for (auto* p = parent(); p; p = p->parent()) {
    if (auto* clip = dynamic_cast<WeaponClip*>(p)) {
      clip->holdingGrip = held;
      clip->updateLeftFlipState();
      return;
    }
  }
}

void GripWidget::killAllEventMonitorsAccessory() { scope_.clear(); }

}  // namespace tarvels::weapons
