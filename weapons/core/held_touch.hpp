#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/display.hpp"
#include "platform/tween/owner_scope.hpp"

namespace tarvels::weapons {

// A control held by one finger. The hold belongs to the touch that took it
// until that touch lifts, wherever on the stage it lifts and whatever it passed
// over on the way: the lift is heard on the stage, so no part drawn over the
// path, and no part switched off under the finger (an open menu), can keep the
// control held. release() lets go as the lift would (the menu, hiding, leaving).
class HeldTouch {
 public:
  using LetGo = std::function<void(int touchPointID)>;

  // onLetGo must guard its own lifetime (the stage listener keeps it).
  void bind(const void* owner, std::string name, std::shared_ptr<platform::DisplayObject> stage,
            LetGo onLetGo);
  void unbind();

  // The touch took the control; a control already held by another touch stays with that one.
  void take(int touchPointID);
  // The control was let go by its own handlers; no let-go follows.
  void forget() { state_->id.reset(); }
  // Lets go now, if held, as though the finger had lifted.
  void release();

  bool held() const { return state_->id.has_value(); }
  bool heldBy(int touchPointID) const { return state_->id == touchPointID; }

 private:
  struct State {
    std::optional<int> id;
    LetGo onLetGo;
  };
  static void letGo(State& s);
  // Shared with the stage listener, so one left behind touches no freed memory.
  std::shared_ptr<State> state_ = std::make_shared<State>();
  // The stage listener, keyed by the owner given to bind().
  std::unique_ptr<platform::OwnerScope> scope_;
};

}  // namespace tarvels::weapons
