#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/display.hpp"
#include "platform/tween/owner_scope.hpp"

namespace tarvels::weapons {

// A selector worked by sliding a finger from one position's touch area onto
// another's: a touch must begin on one of the areas, and any touch that ends
// anywhere on the stage ends the gesture.
class SelectorSwipe {
 public:
  struct Position {
    std::string mode;                                 // "safe", "semi", "auto"
    std::shared_ptr<platform::DisplayObject> area;    // mc_hitbox_Safe, ...
  };
  using Engage = std::function<void(const std::string& mode)>;

  // Listener names follow the mode: fl_EngageSafeSetTrue / fl_EngageSafe, ...
  // onEngage must guard its own lifetime (it is kept by the areas' listeners).
  void bind(const void* owner, std::vector<Position> positions,
            std::shared_ptr<platform::DisplayObject> stage, Engage onEngage);
  void unbind() { scope_.reset(); }
  // Ends a gesture in progress, as a lift would.
  void release() { *down_ = false; }

  // A touch that began on a selector area is down.
  bool touchBegainOnSelector() const { return *down_; }

 private:
  // Shared with the listeners, so a stage listener left behind by a clip that
  // was never cleaned up touches no freed memory.
  std::shared_ptr<bool> down_ = std::make_shared<bool>(false);
  // The areas' and the stage's listeners, keyed by the owner given to bind().
  std::unique_ptr<platform::OwnerScope> scope_;
};

}  // namespace tarvels::weapons
