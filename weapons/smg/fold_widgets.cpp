/*
 * Runs two folding accessories, a flip-up sight and a bipod, each driven by touches on its own
 * hitbox. Set-up must come first, because it supplies the tween engine and adds the listener. From
 * then on a touch flips sightIsUp and starts tweens towards the matching rotation. The sight
 * accepts a new touch at any moment, while the bipod uses rotationAnimating to refuse touches
 * until its swing is over.
 */
#include "fold_widgets.hpp"

#include "platform/core/stage.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;
using platform::Ease;

namespace {
// Only the touch area answers; the drawn parts let touches through to it.
void passTouchesOn(platform::MovieClip& widget) {
  // Only direct children are visited, and the hitbox is recognised by its name, so a renamed
  // hitbox would stop answering.
  for (int i = 0; i < widget.numChildren(); ++i) {
    auto c = widget.getChildAt(i);
    if (c->name != "hitbox_FlipUpSight") c->mouseEnabled = false;
  }
}
}  // namespace

FlipUpSightWidget::FlipUpSightWidget(const std::string& className, double raised)
    : platform::MovieClip(className), raisedRotation(raised) {
  acc_Sight_Post = part("acc_Sight_Post");
  hitbox_FlipUpSight = part("hitbox_FlipUpSight");
}

void FlipUpSightWidget::setUp(platform::TweenEngine& tweens) {
  stop();
  // The engine is borrowed, not owned, and must outlive the widget's use of it.
  tweens_ = &tweens;
  sounds_.create({kFoldSound});
  sightIsUp = false;
  passTouchesOn(*this);
  // The listener gets a weak pointer, so it doesn't keep the widget alive. shared_from_this needs
  // a widget already held by a shared_ptr, which is why this can't be done in the constructor.
  std::weak_ptr<FlipUpSightWidget> w = std::static_pointer_cast<FlipUpSightWidget>(shared_from_this());
  listeners_.add(w, hitbox_FlipUpSight, TE::TOUCH_BEGIN, "fl_FlipSightUpOrDown",
                 [](FlipUpSightWidget& s, platform::Event&) { s.fl_FlipSightUpOrDown(); });
}

void FlipUpSightWidget::fl_FlipSightUpOrDown() {
  sounds_.play(kFoldSound);
  sightIsUp = !sightIsUp;
  // The target depends only on the flag just flipped: raisedRotation when up, 0 when folded.
  tweens_->to(acc_Sight_Post, 0.2, {{"rotation", sightIsUp ? raisedRotation : 0.0}},
              {.owner = weak_from_this()});
}

void FlipUpSightWidget::killAllEventMonitorsAccessory() { listeners_.removeAll(); }

BipodWidget::BipodWidget() : platform::MovieClip(kClassName) {
  acc_Bipod_Leg_01 = part("acc_Bipod_Leg_01");
  acc_Bipod_Leg_02 = part("acc_Bipod_Leg_02");
  hitbox_FlipUpSight = part("hitbox_FlipUpSight");
}

void BipodWidget::setUp(platform::TweenEngine& tweens) {
  stop();
  tweens_ = &tweens;
  sounds_.create({kFoldSound});
  sightIsUp = false;
  rotationAnimating = false;
  passTouchesOn(*this);
  std::weak_ptr<BipodWidget> w = std::static_pointer_cast<BipodWidget>(shared_from_this());
  listeners_.add(w, hitbox_FlipUpSight, TE::TOUCH_BEGIN, "fl_FlipSightUpOrDown",
                 [](BipodWidget& b, platform::Event&) { b.fl_FlipSightUpOrDown(); });
}

void BipodWidget::fl_FlipSightUpOrDown() {
  if (rotationAnimating) return;
  rotationAnimating = true;
  sounds_.play(kFoldSound);
  platform::Owner o = weak_from_this();
  // Handed to the first leg's tween in both directions because no leg finishes later: lowering
  // ends at 0.5 + 0.8 = 1.3 s, folding at 0.8 s.
  auto setAnimatingFalse = [this] { rotationAnimating = false; };
  if (!sightIsUp) {
    sightIsUp = true;
    tweens_->to(acc_Bipod_Leg_02, 0.8, {{"rotation", 92}}, {.ease = Ease::CircInOut, .owner = o});
    tweens_->to(acc_Bipod_Leg_01, 0.8, {{"rotation", 88}},
                {.delay = 0.5, .ease = Ease::CircInOut, .onComplete = setAnimatingFalse, .owner = o});
    // The second sound falls together with the delayed start of the first leg.
    tweens_->delayedCall(0.5, [this] { sounds_.play(kFoldSound); }, {}, o);
  } else {
    sightIsUp = false;
    // Folding starts both legs at once, so the one sound above covers them.
    tweens_->to(acc_Bipod_Leg_02, 0.8, {{"rotation", 0}}, {.ease = Ease::BackIn, .owner = o});
    tweens_->to(acc_Bipod_Leg_01, 0.8, {{"rotation", 0}},
                {.ease = Ease::BackIn, .onComplete = setAnimatingFalse, .owner = o});
  }
}

void BipodWidget::killAllEventMonitorsAccessory() { listeners_.removeAll(); }

// Both sights share one class and differ only in class name and in the sign of the raised angle.
void registerFoldWidgets(platform::ClassRegistry& registry) {
  registry.add(FlipUpSightWidget::kFrontClass,
               [] { return std::make_shared<FlipUpSightWidget>(FlipUpSightWidget::kFrontClass, -90); });
  registry.add(FlipUpSightWidget::kRearClass,
               [] { return std::make_shared<FlipUpSightWidget>(FlipUpSightWidget::kRearClass, 90); });
  registry.add(BipodWidget::kClassName, [] { return std::make_shared<BipodWidget>(); });
}

}  // namespace tarvels::weapons
