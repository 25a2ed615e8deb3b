// Where the weapon stands: zoom, scale, rest position and the folded-stock layout.
#include "weapon_screen_controller.hpp"

#include <algorithm>
#include <cmath>

#include "screen_keys.hpp"

namespace tarvels::screens {


namespace {
constexpr double kLayoutSeconds = 0.2;
}  // namespace

double WeaponScreenController::gunWidth() const {
  return stageGun_ ? naturalWidth_ * std::abs(stageGun_->scaleX) : 0;
}
double WeaponScreenController::gunHeight() const {
  return stageGun_ ? naturalHeight_ * std::abs(stageGun_->scaleY) : 0;
}
double WeaponScreenController::minGunWidth() const {
  return 0.25 * std::min(row_.tight.width, row_.wide.width);
}
double WeaponScreenController::maxGunWidth() const {
  return 2.5 * std::max(row_.tight.width, row_.wide.width);
}

platform::Rect WeaponScreenController::stageBounds() const {
  const auto& st = *rt_.stage;
  return platform::Rect::of(0, 0, st.stageWidth, st.stageHeight);
}

void WeaponScreenController::updateRestPosition() {
  if (!stageGun_) return;
  stageGun_->updateTarvelStageX();
  if (row_.restYFollowsRestX) stageGun_->updateTarvelStageY();
}

// ---------------------------------------------------------------- layout

void WeaponScreenController::UpdateSizeAndLocation() {
  if (!stageGun_) return;
  const auto& l = currentLayout();
  // One scale for both axes, from the layout's width: the drawing keeps its
  // proportions whatever the stored height says.
  double k = l.width / naturalWidth_;
  double sx = std::copysign(k, stageGun_->scaleX < 0 ? -1.0 : 1.0);
  double sy = std::copysign(k, stageGun_->scaleY < 0 ? -1.0 : 1.0);
  scope_.tweens().to(stageGun_, kLayoutSeconds,
                {{"x", settings_.leftyFlip == keys::kOn && !row_.handless ? l.flippedX : l.x},
                 {"y", l.y},
                 {"scaleX", sx},
                 {"scaleY", sy}},
                {.onComplete = [this] { hideLockOutAndUpdateRecoilX(); }, .owner = weak_from_this()});
  zoomIn_Btn_->visible = !zoomedOnGun_;
  zoomOut_Btn_->visible = zoomedOnGun_;
  zoomIn_Btn_->setRotation(0);
  zoomOut_Btn_->setRotation(0);
  turnToFullCircle(zoomedOnGun_ ? zoomOut_Btn_ : zoomIn_Btn_);
  lockOutOverlay_->visible = true;
  scope_.tweens().to(warningSymbols_, kLayoutSeconds, {{"x", settings_.warningSymbolX}, {"y", settings_.warningSymbolY}});
}

void WeaponScreenController::hideLockOutAndUpdateRecoilX() {
  if (!canExecuteFunctions_ || !stageGun_ || !stageGun_->parent()) return;
  lockOutOverlay_->visible = false;
  UpdateCheckboxes();
  if (!row_.handless) updateRestPosition();
}

void WeaponScreenController::clickToZoomIn() {
  zoomedOnGun_ = true;
  UpdateSizeAndLocation();
}

void WeaponScreenController::clickToZoomOut() {
  zoomedOnGun_ = false;
  UpdateSizeAndLocation();
}

void WeaponScreenController::scaleGunStart(bool up) {
  if (!menuOpen()) return;
  scaleUp_ = up;
  scaleTimer_->start();
}

void WeaponScreenController::scaleGunStop() {
  if (scaleTimer_) scaleTimer_->stop();
}

void WeaponScreenController::scaleUpAndDown() {
  if (!stageGun_) return;
  double f = scaleUp_ ? 1.01 : 0.99;
  double w = gunWidth();
  if (w <= 0) return;
  // Kept within sane bounds: the weapon never shrinks to nothing nor fills the world.
  double target = std::clamp(w * f, minGunWidth(), maxGunWidth());
  double k = target / w;
  stageGun_->scaleX *= k;
  stageGun_->scaleY *= k;
}

bool WeaponScreenController::stockFolded() const {
  return row_.wideFolded && stageGun_ && stageGun_->statusFacts().stockFolded;
}

const ZoomLayout& WeaponScreenController::currentLayout() const {
  return settings_.layout(zoomedOnGun_, stockFolded());
}
ZoomLayout& WeaponScreenController::currentLayout() { return settings_.layout(zoomedOnGun_, stockFolded()); }

}  // namespace tarvels::screens
