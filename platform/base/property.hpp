#pragma once
#include <functional>
#include <memory>
#include <string_view>

namespace tarvels::platform {

class PropertyTarget;

// A property found once by name and then read and written through plain
// function pointers, so a tween's write on every tick compares no names.
struct PropertySlot {
  double (*get)(const PropertyTarget&);
  void (*set)(PropertyTarget&, double);
};

// Anything whose numeric properties can be read and written by name: display
// objects (x, y, rotation, alpha, scaleX, scaleY, width, height, ...) and sound
// channels (volume). Tweens drive these.
class PropertyTarget {
 public:
  virtual ~PropertyTarget() = default;
  // The slot of a property this class always has, or nullptr (then by name).
  virtual const PropertySlot* findProperty(std::string_view name) const {
    (void)name;
    return nullptr;
  }
  // Returns false when the object has no such property.
  virtual bool getNumber(std::string_view name, double& out) const = 0;
  virtual bool setNumber(std::string_view name, double value) = 0;
};

// A property by getter and setter, for numeric members that have no name.
struct PropertyAccessor {
  std::function<double()> get;
  std::function<void(double)> set;
};

}  // namespace tarvels::platform
