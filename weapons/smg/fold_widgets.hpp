#pragma once
#include <memory>
#include <string>

#include "platform/base/listener_table.hpp"
#include "platform/core/display.hpp"
#include "platform/tween/tween_engine.hpp"
#include "weapons/core/clip_sounds.hpp"

namespace tarvels::weapons {

// A flip-up sight: a touch on its area raises the post (front -90, rear +90
// degrees) or folds it back in 0.2 s, with the fold sound. A touch during a
// flip reverses it from where the post stands.
class FlipUpSightWidget : public platform::MovieClip {
 public:
  static constexpr const char* kFrontClass = "acc_FlipUpSight01_Front_432";
  static constexpr const char* kRearClass = "acc_FlipUpSight01_Rear_429";
  static constexpr const char* kFoldSound = "accys_Sound_Sights_Fold";
  FlipUpSightWidget(const std::string& className, double raisedRotation);

  std::shared_ptr<platform::DisplayObject> acc_Sight_Post;
  std::shared_ptr<platform::DisplayObject> hitbox_FlipUpSight;
  bool sightIsUp = false;
  const double raisedRotation;

  void setUp(platform::TweenEngine& tweens);
  // Ends the sight's touch handling; a running flip finishes. Idempotent.
  void killAllEventMonitorsAccessory();

 private:
  void fl_FlipSightUpOrDown();
  platform::TweenEngine* tweens_ = nullptr;
  ClipSounds sounds_;
  platform::ListenerTable listeners_{this};
};

// A folding bipod: a touch swings the legs down (second leg at once, first
// half a second later) or back up; touches while the legs move are ignored.
class BipodWidget : public platform::MovieClip {
 public:
  static constexpr const char* kClassName = "acc_Bipod_01_426";
  static constexpr const char* kFoldSound = "accys_Sound_Bipod_Fold";
  BipodWidget();

  std::shared_ptr<platform::DisplayObject> acc_Bipod_Leg_01, acc_Bipod_Leg_02;
  std::shared_ptr<platform::DisplayObject> hitbox_FlipUpSight;
  bool sightIsUp = false;
  bool rotationAnimating = false;

  void setUp(platform::TweenEngine& tweens);
  // Ends the bipod's touch handling; a running swing finishes. Idempotent.
  void killAllEventMonitorsAccessory();

 private:
  void fl_FlipSightUpOrDown();
  platform::TweenEngine* tweens_ = nullptr;
  ClipSounds sounds_;
  platform::ListenerTable listeners_{this};
};

void registerFoldWidgets(platform::ClassRegistry& registry);

}  // namespace tarvels::weapons
