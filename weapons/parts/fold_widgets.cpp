/*
 * Folds sights and a bipod when a finger comes down on their touch area. FoldingWidget wires the
 * area and clears sightIsUp; the derived kinds supply the motion in fl_FlipSightUpOrDown, flipping
 * the flag and tweening rotations towards the pose it stands for. A sight accepts a touch at any
 * moment, while the bipod locks itself until its legs have finished.
 */
#include "fold_widgets.hpp"

#include "platform/core/stage.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;
using platform::Ease;

FoldingWidget::FoldingWidget(platform::Runtime& rt, const std::string& className, const char* foldSound)
    : AccessoryWidget(rt, className, foldSound) {
  hitbox_FlipUpSight = part("hitbox_FlipUpSight");
}

void FoldingWidget::setUpOwn() {
  stop();
  // Resets the flag without turning the drawn parts, so they must stand folded at set-up.
  sightIsUp = false;
  passTouchesOnBut("hitbox_FlipUpSight");
  scope_.listen(hitbox_FlipUpSight, TE::TOUCH_BEGIN, "fl_FlipSightUpOrDown", [this] { fl_FlipSightUpOrDown(); });
}

FlipUpSightWidget::FlipUpSightWidget(platform::Runtime& rt, const std::string& className, double raised)
    : FoldingWidget(rt, className, kFoldSound), raisedRotation(raised) {
  acc_Sight_Post = part("acc_Sight_Post");
}

void FlipUpSightWidget::fl_FlipSightUpOrDown() {
  playFoldSound();
  sightIsUp = !sightIsUp;
  // The target comes from the flag, not the present angle: a front post caught at -45 on its way
  // up returns to 0, over the full 0.2 s.
  scope_.tweens().to(acc_Sight_Post, 0.2, {{"rotation", sightIsUp ? raisedRotation : 0.0}});
}

BipodWidget::BipodWidget(platform::Runtime& rt) : FoldingWidget(rt, kClassName, kFoldSound) {
  acc_Bipod_Leg_01 = part("acc_Bipod_Leg_01");
  acc_Bipod_Leg_02 = part("acc_Bipod_Leg_02");
}

void BipodWidget::fl_FlipSightUpOrDown() {
  if (rotationAnimating) return;
  rotationAnimating = true;
  playFoldSound();
  auto setAnimatingFalse = [this] { rotationAnimating = false; };
  // For the bipod, sightIsUp being true means the legs are swung down.
  if (!sightIsUp) {
    sightIsUp = true;
    scope_.tweens().to(acc_Bipod_Leg_02, 0.8, {{"rotation", 92}}, {.ease = Ease::CircInOut});
    // This leg finishes last, at 0.5 + 0.8 = 1.3 s against 0.8 s for the other, so its completion
    // is the one that lifts the lock.
    scope_.tweens().to(acc_Bipod_Leg_01, 0.8, {{"rotation", 88}},
                              {.delay = 0.5, .ease = Ease::CircInOut, .onComplete = setAnimatingFalse});
    scope_.later(0.5, [this] { playFoldSound(); });
  } else {
    sightIsUp = false;
    scope_.tweens().to(acc_Bipod_Leg_02, 0.8, {{"rotation", 0}}, {.ease = Ease::BackIn});
    scope_.tweens().to(acc_Bipod_Leg_01, 0.8, {{"rotation", 0}},
                              {.ease = Ease::BackIn, .onComplete = setAnimatingFalse});
  }
}

void registerFoldWidgets(platform::ClassRegistry& registry) {
  registry.add(FlipUpSightWidget::kFrontClass,
               platform::factoryOf<FlipUpSightWidget>(FlipUpSightWidget::kFrontClass, -90));
  registry.add(FlipUpSightWidget::kRearClass,
               platform::factoryOf<FlipUpSightWidget>(FlipUpSightWidget::kRearClass, 90));
  registry.add(BipodWidget::kClassName, platform::factoryOf<BipodWidget>());
}

}  // namespace tarvels::weapons
