#pragma once
#include <memory>
#include <string>

#include "platform/base/listener_table.hpp"
#include "platform/core/display.hpp"

namespace tarvels::weapons {

// A vertical grip mounted on a weapon: while its area is touched the weapon
// is held steadier (its holdingGrip), unless something else already holds it
// so (gripAlreadyHeld, set by the accessory panel). Frames 1 and 2 are its colours.
class GripWidget : public platform::MovieClip {
 public:
  static constexpr const char* kClassName = "aug_Grips_All_435";
  explicit GripWidget(platform::Runtime& rt);

  std::shared_ptr<platform::DisplayObject> mc_hitbox_Grip;
  bool holdingGrip = false;
  bool gripAlreadyHeld = false;

  void setUp();
  // Ends the grip's touch handling. Idempotent.
  void killAllEventMonitorsAccessory();

 private:
  void hold(bool held);
  platform::ListenerTable listeners_{this};
};

}  // namespace tarvels::weapons
