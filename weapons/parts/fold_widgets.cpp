#include "fold_widgets.hpp"

#include "platform/core/stage.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;
using platform::Ease;

namespace {
// Only the touch area answers; the drawn parts let touches through to it.
void passTouchesOn(platform::MovieClip& widget) {
  for (int i = 0; i < widget.numChildren(); ++i) {
    auto c = widget.getChildAt(i);
    if (c->name != "hitbox_FlipUpSight") c->mouseEnabled = false;
  }
}
}  // namespace

FoldingWidget::FoldingWidget(platform::Runtime& rt, const std::string& className, const char* foldSound)
    : platform::MovieClip(rt, className), foldSound_(foldSound) {
  hitbox_FlipUpSight = part("hitbox_FlipUpSight");
}

void FoldingWidget::setUp(platform::TweenEngine& tweens) {
  stop();
  tweens_ = &tweens;
  sounds_.create({foldSound_});
  sightIsUp = false;
  passTouchesOn(*this);
  std::weak_ptr<FoldingWidget> w = std::static_pointer_cast<FoldingWidget>(shared_from_this());
  listeners_.add(w, hitbox_FlipUpSight, TE::TOUCH_BEGIN, "fl_FlipSightUpOrDown",
                 [](FoldingWidget& f, platform::Event&) { f.fl_FlipSightUpOrDown(); });
}

void FoldingWidget::killAllEventMonitorsAccessory() { listeners_.removeAll(); }

FlipUpSightWidget::FlipUpSightWidget(platform::Runtime& rt, const std::string& className, double raised)
    : FoldingWidget(rt, className, kFoldSound), raisedRotation(raised) {
  acc_Sight_Post = part("acc_Sight_Post");
}

void FlipUpSightWidget::fl_FlipSightUpOrDown() {
  playFoldSound();
  sightIsUp = !sightIsUp;
  tweens_->to(acc_Sight_Post, 0.2, {{"rotation", sightIsUp ? raisedRotation : 0.0}},
              {.owner = weak_from_this()});
}

BipodWidget::BipodWidget(platform::Runtime& rt) : FoldingWidget(rt, kClassName, kFoldSound) {
  acc_Bipod_Leg_01 = part("acc_Bipod_Leg_01");
  acc_Bipod_Leg_02 = part("acc_Bipod_Leg_02");
}

void BipodWidget::fl_FlipSightUpOrDown() {
  if (rotationAnimating) return;
  rotationAnimating = true;
  playFoldSound();
  platform::Owner o = weak_from_this();
  auto setAnimatingFalse = [this] { rotationAnimating = false; };
  if (!sightIsUp) {
    sightIsUp = true;
    tweens_->to(acc_Bipod_Leg_02, 0.8, {{"rotation", 92}}, {.ease = Ease::CircInOut, .owner = o});
    tweens_->to(acc_Bipod_Leg_01, 0.8, {{"rotation", 88}},
                {.delay = 0.5, .ease = Ease::CircInOut, .onComplete = setAnimatingFalse, .owner = o});
    tweens_->delayedCall(0.5, [this] { playFoldSound(); }, {}, o);
  } else {
    sightIsUp = false;
    tweens_->to(acc_Bipod_Leg_02, 0.8, {{"rotation", 0}}, {.ease = Ease::BackIn, .owner = o});
    tweens_->to(acc_Bipod_Leg_01, 0.8, {{"rotation", 0}},
                {.ease = Ease::BackIn, .onComplete = setAnimatingFalse, .owner = o});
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
