#pragma once
#include <memory>
#include <vector>

#include "platform/tween/tween_types.hpp"

namespace tarvels::platform {

// Tweens placed at offsets (seconds from the timeline's start), run by
// TweenEngine::play as one unit with one completion, repeat and yoyo.
//
// Unlike a lone from-tween, a from or fromTo placed in a timeline applies its
// start values when the timeline reaches it, and a from child tweens to the
// value its property has at that moment; so children can follow each other on
// one property. Relative values are resolved when the child is reached.
class Timeline {
 public:
  // Each call checks its arguments (std::invalid_argument) and returns *this.
  Timeline& to(std::shared_ptr<PropertyTarget> target, double seconds, TweenProps props,
               double offset, Ease ease = Ease::QuadOut);
  Timeline& from(std::shared_ptr<PropertyTarget> target, double seconds, TweenProps props,
                 double offset, Ease ease = Ease::QuadOut);
  Timeline& fromTo(std::shared_ptr<PropertyTarget> target, double seconds, TweenProps fromProps,
                   TweenProps toProps, double offset, Ease ease = Ease::QuadOut);

  bool empty() const { return entries_.empty(); }

 private:
  friend class TweenEngine;
  Timeline& add(detail::TweenEntry entry, double offset);
  std::vector<detail::TweenEntry> entries_;
};

}  // namespace tarvels::platform
