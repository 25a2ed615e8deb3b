#pragma once
#include <functional>
#include <memory>
#include <string>

#include "companion.hpp"

namespace tarvels::platform {
class AccelerometerSource;
class DeviceServices;
class Runtime;
}  // namespace tarvels::platform

namespace tarvels::screens {

class ScreenHost;

// Pixel-exact overlap of two drawn objects at an alpha threshold (0..255),
// lent by the host's renderer; empty where nothing draws.
using PixelOverlap = std::function<bool(const platform::DisplayObject&, const platform::DisplayObject&, int)>;

// What a companion may use of the device beyond its screen: the soft keyboard,
// the accelerometer and the overlap test.
struct CompanionDevices {
  platform::DeviceServices* device = nullptr;
  std::shared_ptr<const platform::AccelerometerSource> accelerometer;
  PixelOverlap overlap;
};

// How the shell makes a companion of one class: constructed with the app's
// runtime (its drawn parts only, the object is its own display), set up once it
// stands in its document, after the weapon clip's set-up, and cleaned up when
// the shell's stand-in screen leaves (a weapon screen tears its companion down
// through the companion itself).
struct CompanionClass {
  std::function<std::shared_ptr<Companion>(platform::Runtime&)> make;
  std::function<void(Companion&, ScreenHost&, const CompanionDevices&)> setUp;
  std::function<void(Companion&)> cleanup;
};

// Where the panel and game modules register their classes, each under the
// class name a weapon row's companion entry gives.
class CompanionRegistry {
 public:
  virtual void addCompanion(const std::string& className, CompanionClass c) = 0;

 protected:
  ~CompanionRegistry() = default;
};

}  // namespace tarvels::screens
