/*
 * Stands in for a real object in tween tests by keeping its numbers in a map and counting
 * successful writes through setNumber. Unknown names are refused, not added.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/property.hpp"

namespace tarvels::platform::tween_test {

// A property target with a fixed set of numeric properties that counts writes.
class FakeTarget : public PropertyTarget {
 public:
  FakeTarget() : values_{{"x", 0}, {"y", 0}, {"alpha", 1}, {"rotation", 0}, {"volume", 1}} {}

  bool getNumber(std::string_view name, double& out) const override {
    // The map's std::less<> allows lookup by string_view without building a string.
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    out = it->second;
    return true;
  }
  bool setNumber(std::string_view name, double value) override {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    it->second = value;
    ++writes;
    return true;
  }

  // `get` and `set` need one of the five names above, as the lookup is not checked. `set` leaves
  // `writes` alone, so preparing a value is not counted.
  double get(std::string_view name) const { return values_.find(name)->second; }
  void set(std::string_view name, double v) { values_.find(name)->second = v; }

  int writes = 0;

 private:
  std::map<std::string, double, std::less<>> values_;
};

inline std::shared_ptr<FakeTarget> makeTarget(double x = 0) {
  auto t = std::make_shared<FakeTarget>();
  t->set("x", x);
  return t;
}

}  // namespace tarvels::platform::tween_test
