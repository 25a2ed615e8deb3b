#include "trigger_hold.hpp"

#include "platform/core/stage.hpp"
#include "weapon_clip.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;

TriggerHold::TriggerHold(WeaponClip& clip) : clip_(clip), listeners_(&clip) {}

void TriggerHold::bind(std::shared_ptr<platform::DisplayObject> area, std::function<void()> onPull,
                       std::function<void()> onStop) {
  platform::DisplayObject* top = clip_.root();
  hold_.bind(&clip_, "fl_StopFireOnLift", top ? top->self() : nullptr, [onStop](int) { onStop(); });
  auto self = clip_.weakClip();
  listeners_.add(self, area, TE::TOUCH_BEGIN, "fl_FireTheGun", [this, onPull](WeaponClip&, platform::Event& e) {
    hold_.take(static_cast<platform::TouchEvent&>(e).touchPointID);
    onPull();
  });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listeners_.add(self, area, type, "fl_StopFire", [this, onStop](WeaponClip&, platform::Event&) {
      hold_.forget();
      onStop();
    });
}

void TriggerHold::unbind() {
  listeners_.removeAll();
  hold_.unbind();
}

}  // namespace tarvels::weapons
