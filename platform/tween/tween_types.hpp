#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.hpp"
#include "platform/base/property.hpp"
#include "platform/tween/ease.hpp"

namespace tarvels::platform {

// A tween's value for one property: absolute, or a change ("+=" / "-=") that
// is added to the property's value when the tween resolves it.
struct TweenValue {
  double value = 0;
  bool relative = false;
  TweenValue(double v) : value(v) {}  // implicit: plain numbers are the common case
  TweenValue(double v, bool rel) : value(v), relative(rel) {}
};

// A change relative to the current value: {"x", by(-20)} is "x: -=20".
inline TweenValue by(double change) { return {change, true}; }

// One tweened property: by name through the target's getNumber/setNumber, or
// through an accessor. An accessor's name identifies it for overwriting.
struct TweenProp {
  std::string name;
  TweenValue value;
  PropertyAccessor accessor;

  TweenProp(std::string n, TweenValue v) : name(std::move(n)), value(v) {}
  TweenProp(std::string n, PropertyAccessor a, TweenValue v)
      : name(std::move(n)), value(v), accessor(std::move(a)) {}
};
using TweenProps = std::vector<TweenProp>;

// The object a tween, timeline or delayed call works for, held weakly. Once it
// is gone the engine drops its work without running a completion, and
// TweenEngine::killAllOf(owner) ends all of it in one call. Empty: nobody's.
using Owner = std::weak_ptr<const void>;

struct TweenOptions {
  double delay = 0;  // seconds
  Ease ease = Ease::QuadOut;
  std::function<void()> onComplete{};
  std::function<void()> onUpdate{};  // after each tick's values are written
  int repeat = 0;                  // extra cycles; -1 repeats until killed
  bool yoyo = false;               // every other cycle runs backwards
  Owner owner{};
};

struct TimelineOptions {
  double delay = 0;
  std::function<void()> onComplete{};
  std::function<void()> onUpdate{};
  int repeat = 0;
  bool yoyo = false;
  Owner owner{};
};

// Names the function a delayed call would call, so it can be cancelled by
// naming it again. The owner is only compared, never dereferenced.
struct CallKey {
  const void* owner = nullptr;
  std::string name;
  bool empty() const { return owner == nullptr && name.empty(); }
  bool operator==(const CallKey&) const = default;
};

namespace detail {

enum class TweenKind { To, From, FromTo };

struct PropPlan {
  std::string name;
  PropertyAccessor accessor;  // empty: by slot, else by name, on the target
  const PropertySlot* slot = nullptr;
  TweenValue from{0.0};       // From and FromTo
  TweenValue to{0.0};         // To and FromTo
};

// A validated tween, before the engine runs it.
struct TweenEntry {
  TweenKind kind = TweenKind::To;
  std::shared_ptr<PropertyTarget> target;
  Micros offset = 0;
  Micros duration = 0;
  Ease ease = Ease::QuadOut;
  std::vector<PropPlan> props;
};

// Checks the arguments and throws std::invalid_argument with a message that
// names the fault. For From, fromProps is the list given; for To, toProps.
TweenEntry makeEntry(TweenKind kind, std::shared_ptr<PropertyTarget> target, double seconds,
                     const TweenProps* fromProps, const TweenProps* toProps, Ease ease);
// Seconds -> microseconds for durations, delays and offsets, with a range check.
Micros checkedSeconds(double seconds, const char* what);
void checkRepeat(int repeat);

}  // namespace detail
}  // namespace tarvels::platform
