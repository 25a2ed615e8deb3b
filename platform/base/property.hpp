#pragma once
#include <functional>
#include <memory>
#include <string_view>

namespace tarvels::platform {

// Anything whose numeric properties can be read and written by name: display
// objects (x, y, rotation, alpha, scaleX, scaleY, width, height, ...) and sound
// channels (volume). Tweens drive these.
class PropertyTarget {
 public:
  virtual ~PropertyTarget() = default;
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
