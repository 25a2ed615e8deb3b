/*
 * Turns the arguments of a tween into a TweenEntry that holds the target and one plan per
 * property. makeEntry checks the time and the lists first, then pairs start and end values by
 * kind, and last looks up slots for properties without an accessor. Each failed check throws
 * through fail(), so a caller gets a complete entry or none. No property is written here, and
 * offset keeps its default of 0.
 */
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/tween/tween_types.hpp"

namespace tarvels::platform::detail {

namespace {

// About 31 years; keeps every sum of times far inside 64-bit microseconds.
constexpr double kMaxSeconds = 1e9;

[[noreturn]] void fail(const std::string& what) {
  throw std::invalid_argument("tween: " + what);
}

void checkList(const TweenProps& props, const PropertyTarget& target) {
  std::set<std::string> seen;
  for (const auto& p : props) {
    if (p.name.empty()) fail("property with an empty name");
    if (!seen.insert(p.name).second) fail("property '" + p.name + "' given twice");
    if (!std::isfinite(p.value.value)) fail("value of '" + p.name + "' is not finite");
    bool hasGet = static_cast<bool>(p.accessor.get);
    bool hasSet = static_cast<bool>(p.accessor.set);
    // Later steps look at accessor.get alone to tell an accessor from a named property, so a lone
    // setter would be passed over silently.
    if (hasGet != hasSet) fail("accessor '" + p.name + "' needs both a getter and a setter");
    double probe = 0;
    if (!hasGet && !target.getNumber(p.name, probe))
      fail("target has no numeric property '" + p.name + "'");
  }
}

const TweenProp* findByName(const TweenProps& props, const std::string& name) {
  for (const auto& p : props)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace

Micros checkedSeconds(double seconds, const char* what) {
  // NaN compares false with both bounds, so only the isfinite test stops it.
  if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxSeconds)
    fail(std::string(what) + " must be between 0 and 1e9 seconds");
  return secondsToMicros(seconds);
}

void checkRepeat(int repeat) {
  if (repeat < -1) fail("repeat must be -1 (forever) or more");
}

TweenEntry makeEntry(TweenKind kind, std::shared_ptr<PropertyTarget> target, double seconds,
                     const TweenProps* fromProps, const TweenProps* toProps, Ease ease) {
  if (!target) fail("null target");
  TweenEntry e;
  e.kind = kind;
  e.duration = checkedSeconds(seconds, "duration");
  e.ease = ease;
  if (fromProps) checkList(*fromProps, *target);
  if (toProps) checkList(*toProps, *target);

  switch (kind) {
    case TweenKind::To:
      for (const auto& p : *toProps) e.props.push_back({p.name, p.accessor, nullptr, TweenValue{0.0}, p.value});
      break;
    case TweenKind::From:
      for (const auto& p : *fromProps) e.props.push_back({p.name, p.accessor, nullptr, p.value, TweenValue{0.0}});
      break;
    case TweenKind::FromTo:
      // Names are unique within each list, so equal sizes plus a match for every end value prove
      // the same set: {x, y} against {x, z} passes here and fails at y below.
      if (fromProps->size() != toProps->size()) fail("fromTo needs the same properties in both lists");
      for (const auto& to : *toProps) {
        const TweenProp* from = findByName(*fromProps, to.name);
        if (!from) fail("fromTo: '" + to.name + "' has no start value");
        // The end list's accessor wins when both lists give one.
        PropertyAccessor acc = to.accessor.get ? to.accessor : from->accessor;
        e.props.push_back({to.name, std::move(acc), nullptr, from->value, to.value});
      }
      break;
  }
  // Must run before target is moved into the entry, which leaves the pointer null.
  for (auto& p : e.props)
    if (!p.accessor.get) p.slot = target->findProperty(p.name);
  e.target = std::move(target);
  return e;
}

}  // namespace tarvels::platform::detail
