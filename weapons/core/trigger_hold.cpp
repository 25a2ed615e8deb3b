/*
 * Ties touches on an area to a pull and a stop callback, with hold_ remembering which finger owns
 * the pull. The area's own end events and hold_'s lift callback both lead to the same onStop, and
 * unbind ends both sources.
 */
#include "trigger_hold.hpp"

#include <vector>

#include "platform/core/stage.hpp"
#include "weapon_clip.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;

TriggerHold::TriggerHold(WeaponClip& clip) : clip_(clip), scope_(&clip) {}

void TriggerHold::bind(std::shared_ptr<platform::DisplayObject> area, std::function<void()> onPull,
                       std::function<void()> onStop) {
  bind(std::move(area), {.onPull = [onPull](const platform::TouchEvent&) { onPull(); }, .onStop = std::move(onStop)});
}

void TriggerHold::bind(std::shared_ptr<platform::DisplayObject> area, Touches touches) {
  platform::DisplayObject* top = clip_.root();
  auto onStop = touches.onStop;
  hold_.bind(&clip_, "fl_StopFireOnLift", top ? top->self() : nullptr, [onStop](int) { onStop(); });
  scope_.listen<platform::TouchEvent>(
      area, TE::TOUCH_BEGIN, "fl_FireTheGun",
      [this, onPull = touches.onPull, latest = touches.latestPressHolds](platform::TouchEvent& e) {
        // Dropping the earlier hold first lets the new finger take it; onPull runs for each press
        // either way.
        if (latest) hold_.forget();
        hold_.take(e.touchPointID);
        onPull(e);
      });
  std::vector<const char*> ends{TE::TOUCH_END, TE::TOUCH_OUT};
  if (touches.endsOnRollOut) ends.push_back(TE::TOUCH_ROLL_OUT);
  for (const char* type : ends)
    scope_.listen<platform::TouchEvent>(area, type, "fl_StopFire", [this, onStop](platform::TouchEvent& e) {
      // With finger 1 holding, finger 2's end is ignored; with no hold, an end still reaches
      // onStop.
      if (hold_.held() && !hold_.heldBy(e.touchPointID)) return;
      hold_.forget();
      onStop();
    });
}

void TriggerHold::unbind() {
  scope_.clear();
  hold_.unbind();
}

}  // namespace tarvels::weapons
