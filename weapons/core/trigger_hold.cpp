#include "trigger_hold.hpp"

#include <vector>

#include "platform/core/stage.hpp"
#include "weapon_clip.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;

TriggerHold::TriggerHold(WeaponClip& clip) : clip_(clip), listeners_(&clip) {}

void TriggerHold::bind(std::shared_ptr<platform::DisplayObject> area, std::function<void()> onPull,
                       std::function<void()> onStop) {
  bind(std::move(area), {.onPull = [onPull](const platform::TouchEvent&) { onPull(); }, .onStop = std::move(onStop)});
}

void TriggerHold::bind(std::shared_ptr<platform::DisplayObject> area, Touches touches) {
  platform::DisplayObject* top = clip_.root();
  auto onStop = touches.onStop;
  hold_.bind(&clip_, "fl_StopFireOnLift", top ? top->self() : nullptr, [onStop](int) { onStop(); });
  auto self = clip_.weakClip();
  listeners_.add(self, area, TE::TOUCH_BEGIN, "fl_FireTheGun",
                 [this, onPull = touches.onPull, latest = touches.latestPressHolds](WeaponClip&, platform::Event& e) {
                   const auto& t = static_cast<platform::TouchEvent&>(e);
                   if (latest) hold_.forget();
                   hold_.take(t.touchPointID);
                   onPull(t);
                 });
  std::vector<const char*> ends{TE::TOUCH_END, TE::TOUCH_OUT};
  if (touches.endsOnRollOut) ends.push_back(TE::TOUCH_ROLL_OUT);
  for (const char* type : ends)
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
