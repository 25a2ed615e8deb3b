#pragma once
#include <memory>
#include <string>

#include "platform/core/display.hpp"
#include "platform/core/runtime.hpp"
#include "accessory_widget.hpp"

namespace tarvels::weapons {

// A widget that folds at a touch on its area, with its fold sound.
class FoldingWidget : public AccessoryWidget {
 public:
  std::shared_ptr<platform::DisplayObject> hitbox_FlipUpSight;
  bool sightIsUp = false;

 protected:
  FoldingWidget(platform::Runtime& rt, const std::string& className, const char* foldSound);
  void setUpOwn() override;
  virtual void fl_FlipSightUpOrDown() = 0;
  void playFoldSound() { playSound(); }
};

// A flip-up sight: a touch on its area raises the post (front -90, rear +90
// degrees) or folds it back in 0.2 s, with the fold sound. A touch during a
// flip reverses it from where the post stands.
class FlipUpSightWidget : public FoldingWidget {
 public:
  static constexpr const char* kFrontClass = "acc_FlipUpSight01_Front_432";
  static constexpr const char* kRearClass = "acc_FlipUpSight01_Rear_429";
  static constexpr const char* kFoldSound = "accys_Sound_Sights_Fold";
  FlipUpSightWidget(platform::Runtime& rt, const std::string& className, double raisedRotation);

  std::shared_ptr<platform::DisplayObject> acc_Sight_Post;
  const double raisedRotation;

 private:
  void fl_FlipSightUpOrDown() override;
};

// A folding bipod: a touch swings the legs down (second leg at once, first
// half a second later) or back up; touches while the legs move are ignored.
class BipodWidget : public FoldingWidget {
 public:
  static constexpr const char* kClassName = "acc_Bipod_01_426";
  static constexpr const char* kFoldSound = "accys_Sound_Bipod_Fold";
  explicit BipodWidget(platform::Runtime& rt);

  std::shared_ptr<platform::DisplayObject> acc_Bipod_Leg_01, acc_Bipod_Leg_02;
  bool rotationAnimating = false;

 private:
  void fl_FlipSightUpOrDown() override;
};

void registerFoldWidgets(platform::ClassRegistry& registry);

}  // namespace tarvels::weapons
