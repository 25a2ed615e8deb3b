#include "magazine_cycle.hpp"

#include "platform/core/runtime.hpp"
#include "weapon_clip.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;

MagazineCycle::MagazineCycle(WeaponClip& clip) : clip_(clip), scope_(&clip) {}

void MagazineCycle::measure(double stagingX, double stagingY) {
  auto& c = clip_;
  c.magazineInitialX = parts.magazine->x;
  c.magazineInitialY = parts.magazine->y;
  c.magazineInitialRotation = parts.magazine->rotation();
  c.magazineStagingX = stagingX;
  c.magazineStagingY = stagingY;
  c.magazineStagingRotation = c.magazineInitialRotation;
}

void MagazineCycle::bind(std::string releaseSound, AccelerometerPair& accelerometer) {
  releaseSound_ = std::move(releaseSound);
  accelerometer_ = &accelerometer;
  using platform::TouchEvent;
  scope_.listen(parts.releaseArea, TE::TOUCH_BEGIN, "fl_ReloadMagazine", [this] { fl_ReloadMagazine(); });
  for (const char* type : {TE::TOUCH_BEGIN, TE::TOUCH_ROLL_OVER})
    scope_.listen<TouchEvent>(parts.wipeArea, type, "fl_RegisterInitialMagTouch",
                              [this](TouchEvent& e) { fl_RegisterInitialMagTouch(e); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    scope_.listen(parts.wipeArea, type, "fl_ResetInitialMagTouch", [this] { fl_ResetInitialMagTouch(); });
  scope_.listen<TouchEvent>(parts.wipeArea, TE::TOUCH_MOVE, "fl_FingerMovesUpOnMagazine",
                            [this](TouchEvent& e) { fl_FingerMovesUpOnMagazine(e); });
  accelerometer.create(clip_.runtime().clock, clip_.accelerometerSource(), scope_.guard([this] {
    if (accelerometer_->shaken() && canSeat() && clip_.useAccelerometer) clip_.reloadMagazine();
  }));
}

void MagazineCycle::unbind() {
  scope_.clear();
  if (accelerometer_) accelerometer_->removeListeners();
}

bool MagazineCycle::canSeat() const { return !clip_.magazineInGun && !clip_.magazineIsAnimating; }

void MagazineCycle::fl_ReloadMagazine() {
  clip_.playOnMain(releaseSound_);
  if (clip_.magazineInGun && !clip_.magazineIsAnimating) clip_.unloadMagazine();
  else if (canSeat()) clip_.reloadMagazine();
}

void MagazineCycle::dropOut(std::function<void()> onOut) {
  accelerometer_->arm();
  auto& c = clip_;
  c.scope().tweens().to(parts.magazine, 0.4,
                        {{"x", c.magazineStagingX}, {"y", c.magazineStagingY}, {"rotation", c.magazineStagingRotation}},
                        {.onComplete = std::move(onOut)});
  c.tweens().to(parts.seeThrough, 0.15, {{"alpha", seeThroughOutAlpha}});
  clip_.magazineIsAnimating = true;
}

void MagazineCycle::lyingOut(bool showsTopRound) {
  parts.wipeArea->visible = true;
  clip_.magazineIsAnimating = false;
  if (showsTopRound) parts.topRound->visible = true;
  if (!clip_.rifleIsJammed) clip_.mc_ChamberRound->gotoAndStop("pistol1911_Full");
  if (clip_.autoReload) clip_.reloadMagazine();
  clip_.magazineInGun = false;
}

void MagazineCycle::seatIn(std::function<void()> onIn) {
  auto& c = clip_;
  parts.wipeArea->visible = false;
  c.scope().tweens().to(parts.magazine, 0.35,
                        {{"x", c.magazineInitialX}, {"y", c.magazineInitialY}, {"rotation", c.magazineInitialRotation}},
                        {.onComplete = std::move(onIn)});
  platform::TweenOptions see;
  see.delay = seeThroughInDelay;
  c.tweens().to(parts.seeThrough, 0.4, {{"alpha", 1}}, see);
  clip_.magazineIsAnimating = true;
  if (!c.rifleIsJammed) c.mc_ChamberRound->gotoAndStop("pistol1911_Full");
}

void MagazineCycle::seated() {
  accelerometer_->idle();
  clip_.magazineIsAnimating = false;
  clip_.bulletCount += clip_.magazineCapacity;
  clip_.magazineInGun = true;
}

void MagazineCycle::fl_RegisterInitialMagTouch(const platform::TouchEvent& e) {
  initialMagFingerLocation.reset();
  if (!clip_.magazineInGun) initialMagFingerLocation = e.stageY - 100;
}

void MagazineCycle::fl_FingerMovesUpOnMagazine(const platform::TouchEvent& e) {
  if (initialMagFingerLocation && e.stageY < *initialMagFingerLocation && canSeat() &&
      parts.magazine->y > clip_.magazineStagingY - 30) {
    clip_.reloadMagazine();
    initialMagFingerLocation.reset();
  }
}

}  // namespace tarvels::weapons
