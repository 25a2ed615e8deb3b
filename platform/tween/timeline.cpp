/*
 * Builds a timeline's entries: to, from and fromTo each get one from makeEntry, and add stamps it
 * with its offset and appends it.
 */
#include "timeline.hpp"

namespace tarvels::platform {

using detail::TweenKind;

Timeline& Timeline::add(detail::TweenEntry entry, double offset) {
  // Checked before the push, so a refused offset leaves the timeline's entries as they were.
  entry.offset = detail::checkedSeconds(offset, "offset");
  entries_.push_back(std::move(entry));
  return *this;
}

Timeline& Timeline::to(std::shared_ptr<PropertyTarget> target, double seconds, TweenProps props,
                       double offset, Ease ease) {
  return add(detail::makeEntry(TweenKind::To, std::move(target), seconds, nullptr, &props, ease),
             offset);
}

Timeline& Timeline::from(std::shared_ptr<PropertyTarget> target, double seconds, TweenProps props,
                         double offset, Ease ease) {
  // Only the start side is given; the end is the value the property has when the child is reached.
  return add(detail::makeEntry(TweenKind::From, std::move(target), seconds, &props, nullptr, ease),
             offset);
}

Timeline& Timeline::fromTo(std::shared_ptr<PropertyTarget> target, double seconds,
                           TweenProps fromProps, TweenProps toProps, double offset, Ease ease) {
  return add(detail::makeEntry(TweenKind::FromTo, std::move(target), seconds, &fromProps, &toProps,
                               ease),
             offset);
}

}  // namespace tarvels::platform
