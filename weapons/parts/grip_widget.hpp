#pragma once
#include <memory>
#include <string>

#include "platform/core/display.hpp"
#include "accessory_widget.hpp"

namespace tarvels::weapons {

// A vertical grip mounted on a weapon: while its area is touched the weapon
// is held steadier (its holdingGrip), unless something else already holds it
// so (gripAlreadyHeld, set by the accessory panel). Frames 1 and 2 are its colours.
class GripWidget : public AccessoryWidget {
 public:
  static constexpr const char* kClassName = "aug_Grips_All_435";
  explicit GripWidget(platform::Runtime& rt);

  std::shared_ptr<platform::DisplayObject> mc_hitbox_Grip;
  bool holdingGrip = false;
  bool gripAlreadyHeld = false;

  void fl_VertGripTouchBegin() { hold(true); }
  void fl_VertGripTouchEnd() { hold(false); }

 protected:
  void setUpOwn() override;

 private:
  void hold(bool held);
};

}  // namespace tarvels::weapons
