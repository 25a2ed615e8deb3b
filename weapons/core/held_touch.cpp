/*
 * Tracks which touch holds a control, in a state shared with a TOUCH_END listener on the stage. A
 * matching lift and release() both end in letGo(), which needs a held id; unbind() drops the hold
 * without a callback.
 */
#include "held_touch.hpp"

#include "platform/core/stage.hpp"

namespace tarvels::weapons {

void HeldTouch::bind(const void* owner, std::string name, std::shared_ptr<platform::DisplayObject> stage,
                     LetGo onLetGo) {
  unbind();
  state_->onLetGo = std::move(onLetGo);
  scope_ = std::make_unique<platform::OwnerScope>(owner);
  scope_->listen<platform::TouchEvent>(stage, platform::TouchEvents::TOUCH_END, name,
                                       [s = state_](platform::TouchEvent& t) {
                                         if (s->id == t.touchPointID) letGo(*s);
                                       });
}

void HeldTouch::unbind() {
  scope_.reset();
  state_->id.reset();
  state_->onLetGo = nullptr;
}

void HeldTouch::take(int touchPointID) {
  if (!state_->id) state_->id = touchPointID;
}

void HeldTouch::release() {
  if (state_->id) letGo(*state_);
}

void HeldTouch::letGo(State& s) {
  // The id is copied and cleared first, so the callback already finds the control free.
  int id = *s.id;
  s.id.reset();
  if (s.onLetGo) s.onLetGo(id);
}

}  // namespace tarvels::weapons
