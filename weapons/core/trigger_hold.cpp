#include "trigger_hold.hpp"

#include "platform/core/stage.hpp"
#include "weapon_clip.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;

TriggerHold::TriggerHold(WeaponClip& clip) : clip_(clip), scope_(&clip) {}

void TriggerHold::bind(std::shared_ptr<platform::DisplayObject> area, std::function<void()> onPull,
                       std::function<void()> onStop) {
  platform::DisplayObject* top = clip_.root();
  hold_.bind(&clip_, "fl_StopFireOnLift", top ? top->self() : nullptr, [onStop](int) { onStop(); });
  scope_.listen<platform::TouchEvent>(area, TE::TOUCH_BEGIN, "fl_FireTheGun", [this, onPull](platform::TouchEvent& e) {
    hold_.take(e.touchPointID);
    onPull();
  });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    scope_.listen(area, type, "fl_StopFire", [this, onStop] {
      hold_.forget();
      onStop();
    });
}

void TriggerHold::unbind() {
  scope_.clear();
  hold_.unbind();
}

}  // namespace tarvels::weapons
