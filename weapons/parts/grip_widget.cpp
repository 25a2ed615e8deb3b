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
  std::weak_ptr<GripWidget> w = std::static_pointer_cast<GripWidget>(shared_from_this());
  listeners_.add(w, mc_hitbox_Grip, TE::TOUCH_BEGIN, "fl_HoldGrip", [](GripWidget& g, platform::Event&) { g.hold(true); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT, TE::TOUCH_OUT})
    listeners_.add(w, mc_hitbox_Grip, type, "fl_ReleaseGrip", [](GripWidget& g, platform::Event&) { g.hold(false); });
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

void GripWidget::killAllEventMonitorsAccessory() { listeners_.removeAll(); }

}  // namespace tarvels::weapons
