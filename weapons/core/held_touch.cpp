#include "held_touch.hpp"

#include "platform/core/stage.hpp"

namespace tarvels::weapons {

void HeldTouch::bind(const void* owner, std::string name, std::shared_ptr<platform::DisplayObject> stage,
                     LetGo onLetGo) {
  unbind();
  owner_ = owner;
  name_ = std::move(name);
  stage_ = stage;
  state_->onLetGo = std::move(onLetGo);
  if (stage)
    stage->addEventListener(platform::TouchEvents::TOUCH_END, owner_, name_,
                            [s = state_](platform::Event& e) {
                              auto* t = dynamic_cast<platform::TouchEvent*>(&e);
                              if (t && s->id == t->touchPointID) letGo(*s);
                            });
}

void HeldTouch::unbind() {
  if (auto s = stage_.lock()) s->removeEventListener(platform::TouchEvents::TOUCH_END, owner_, name_);
  stage_.reset();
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
  int id = *s.id;
  s.id.reset();
  if (s.onLetGo) s.onLetGo(id);
}

}  // namespace tarvels::weapons
