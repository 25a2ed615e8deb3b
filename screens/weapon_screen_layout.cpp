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
  const double gx = settings_.leftyFlip == keys::kOn && !row_.handless ? l.flippedX : l.x;
  scope_.tweens().to(stageGun_, kLayoutSeconds, {{"x", gx}, {"y", l.y}, {"scaleX", sx}, {"scaleY", sy}},
                     {.onComplete = [this] { hideLockOutAndUpdateRecoilX(); }, .owner = weak_from_this()});
  zoomIn_Btn_->visible = !zoomedOnGun_;
  zoomOut_Btn_->visible = zoomedOnGun_;
  zoomIn_Btn_->setRotation(0);
  zoomOut_Btn_->setRotation(0);
  turnToFullCircle(zoomedOnGun_ ? zoomOut_Btn_ : zoomIn_Btn_);
  lockOutOverlay_->visible = true;
  const auto row = statusRowPlace(gx, l.y, sx, sy);
  statusRowLeft_ = settings_.leftyFlip == keys::kOn && !row_.handless;
  scope_.tweens().to(warningSymbols_, kLayoutSeconds, {{"x", row.x}, {"y", row.y}});
}

double WeaponScreenController::mirroredStatusX(double x) const {
  if (!warningSymbols_) return x;
  const auto box = warningSymbols_->localMatrix().applyToRect(warningSymbols_->localBounds());
  // The box's left edge lies box.x - x from the row's origin; mirrored, its right edge takes the left's place.
  return rt_.stage->stageWidth - (box.right() - warningSymbols_->x) - (box.x - warningSymbols_->x) - x;
}

platform::Point WeaponScreenController::statusRowPlace(double gunX, double gunY, double scaleX, double scaleY) const {
  const bool left = settings_.leftyFlip == keys::kOn && !row_.handless;
  platform::Point held{left ? mirroredStatusX(settings_.warningSymbolX) : settings_.warningSymbolX,
                       settings_.warningSymbolY};
  if (!warningSymbols_ || !stageGun_) return held;
  // The drawings of the listed controls where the weapon is heading.
  auto& gun = *stageGun_;
  const double was[4] = {gun.x, gun.y, gun.scaleX, gun.scaleY};
  gun.x = gunX, gun.y = gunY, gun.scaleX = scaleX, gun.scaleY = scaleY;
  std::vector<platform::Rect> controls;
  auto add = [&](std::string_view path, bool drawn) {
    if (path.empty()) return;
    auto p = gun.findByPath(std::string(path));
    if (!p || !p->visible) return;
    auto b = drawn ? platform::visibleBounds(*p, nullptr) : p->getBounds(nullptr);
    if (!b.empty) controls.push_back(b);
  };
  const auto& c = row_.controls;
  for (const auto& a : c.touchAreas) add(a.drawing.empty() ? a.area : a.drawing, !a.drawing.empty());
  add(c.handleDrawing, true);
  add(c.belt, true);
  add("mc_Magazine_All", true);  // the magazine a finger swipes in, where there is one
  gun.x = was[0], gun.y = was[1], gun.scaleX = was[2], gun.scaleY = was[3];
  // Nor over the screen's own buttons.
  for (const auto* b : {&gearSettings_, &zoomIn_Btn_, &zoomOut_Btn_, &qdGame_})
    if (*b && (*b)->visible) controls.push_back((*b)->getBounds(nullptr));
  // Nor under a shown companion's boards, whose buttons the user works.
  if (companion_)
    for (const auto& b : companion_->boards()) controls.push_back(b);

  // The nearest place along the row, on the stage, that covers none of them;
  // where the whole row is taken, the same along the stage's top edge.
  const auto box = warningSymbols_->localMatrix().applyToRect(warningSymbols_->localBounds());
  const double width = rt_.stage->stageWidth;
  auto clear = [&](double x, double y, bool onStage) {
    auto r = platform::Rect::of(box.x - warningSymbols_->x + x, box.y - warningSymbols_->y + y, box.w, box.h);
    if (onStage && (r.x < 0 || r.right() > width)) return false;
    return std::none_of(controls.begin(), controls.end(), [&](const platform::Rect& b) { return b.intersects(r); });
  };
  if (clear(held.x, held.y, false)) return held;
  constexpr double kStep = 10, kTopMargin = 8;
  for (double y : {held.y, warningSymbols_->y - box.y + kTopMargin})
    for (double d = y == held.y ? kStep : 0; d <= width; d += kStep)
      for (double x : {held.x - d, held.x + d})
        if (clear(x, y, true)) return {x, y};
  return held;
}

void WeaponScreenController::placeStatusRow() {
  if (!stageGun_ || !warningSymbols_ || menuOpen()) return;
  const auto& g = *stageGun_;
  const auto row = statusRowPlace(g.x, g.y, g.scaleX, g.scaleY);
  if (row.x != warningSymbols_->x || row.y != warningSymbols_->y)
    scope_.tweens().to(warningSymbols_, kLayoutSeconds, {{"x", row.x}, {"y", row.y}});
}

void WeaponScreenController::hideLockOutAndUpdateRecoilX() {
  if (!canExecuteFunctions_ || !stageGun_ || !stageGun_->parent()) return;
  // The weapon stands where the layout put it: the row clears what it shows there.
  placeStatusRow();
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
