// The M249's ammunition box, belt and loading: the box drops and rises by a
// swipe or a shake, the belt is drawn up into the open feed tray and locks
// there, adding a full belt; automatic reload chains all of it off the latch.
#include "m249_all.hpp"
#include "m249_sounds.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
namespace MS = m249_sounds;
namespace TE = platform::TouchEvents;

void M249All::playBeltLinkDragSound() {
  // One click each time the belt has moved by a cartridge's height.
  double y = mc_MagazineRound->y, h = mc_ChamberRound->height();
  if (!lastBeltY) return;
  if (y > *lastBeltY + h || y < *lastBeltY - h) {
    playOnMain(MS::bulletDragOne);
    lastBeltY = y;
  }
}

void M249All::fl_DragBeltBegin(const TouchEvent& e) {
  // Only a finger that came down on the belt takes it: one that began on the
  // box and runs up onto the belt is still swiping the box.
  if (e.type == TE::TOUCH_BEGIN) {
    beltFinger_ = e.touchPointID;
    if (boxFinger_ == e.touchPointID) boxFinger_.reset();
  } else if (beltFinger_ != e.touchPointID) {
    if (boxFinger_ == e.touchPointID) fl_FingerMovesUpOnMagazine(e);
    return;
  }
  startedOnCover = false;
  coverHold.forget();
  // While the box moves the belt cannot be taken.
  if (mc_Magazine_All->y != magazineInitialY && mc_Magazine_All->y != magazineStagingY) return;
  if (beltTouch_ && *beltTouch_ != e.touchPointID) return;
  beltTouch_ = e.touchPointID;
  beltDragged_ = true;
  mc_MagazineRound->startTouchDrag(e.touchPointID, false, platform::Rect::of(beltInitialX, beltStagingY, 0, -600));
}

void M249All::fl_DragBeltEnd(const TouchEvent& e) {
  if (beltFinger_ == e.touchPointID) beltFinger_.reset();
  if (beltTouch_ && *beltTouch_ != e.touchPointID) return;
  beltTouch_.reset();
  mc_MagazineRound->stopTouchDrag(e.touchPointID);
  if (!beltDragged_) return;
  beltDragged_ = false;
  const double boxY = mc_Magazine_All->y;
  if (!coverOpen || !magazineInGun || mc_MagazineRound->y > kBeltSnapMinY) {
    // Short of the tray, or nowhere to lay it: back to where it waited.
    if (boxY >= magazineInitialY && boxY < magazineStagingY)
      scope_.tweens().to(mc_MagazineRound, 0.5, {{"y", beltInitialPeepY}});
    else if (boxY == magazineStagingY)
      scope_.tweens().to(mc_MagazineRound, 0.5, {{"y", beltStagingPeepY}});
    return;
  }
  scope_.tweens().to(mc_MagazineRound, 0.5, {{"y", kBeltSnapMinY}}, {.onComplete = [this] { lockMagazine(); }});
}

void M249All::unloadMagazine() {
  armSensors();
  playOnMain(MS::magEjectSound);
  mc_ChamberRound->alpha = 0;
  scope_.tweens().to(mc_Magazine_All, 0.5, {{"y", magazineStagingY}}, {.onComplete = [this] { refillMagazine(); }});
  scope_.tweens().to(mc_MagazineRound, 0.5, {{"y", beltStagingY}});
  scope_.tweens().to(mc_BeltMask, 0.5, {{"y", beltMaskStagingY}});
  magazineIsAnimating = true;
  const bool seatedBelt = bulletCount > 0 && mc_MagazineRound->y == kBeltSnapMinY;
  if (seatedBelt) {
    updateBeltLinkY();
    beltSoundTimer->start();
  } else {
    mc_MagazineRound->visible = false;
    beltSoundTimer->stop();
  }
  // The belt's cartridges are lost; a live one in the chamber stays, and so does
  // a case stuck in a jam, which clearing it will count out.
  bulletCount = bulletCount >= 1 && (liveRoundInChamber() || rifleIsJammed) ? 1 : 0;
  if (bulletCount >= 1) mc_MagazineRound->alpha = 1;
}

void M249All::refillMagazine() {
  mc_MagazineRound->mouseEnabled = true;
  mc_MagazineRound->mouseChildren = false;
  setChildIndex(mc_MagazineRound, numChildren() - 1);
  setChildIndex(mc_BeltMask, numChildren() - 1);
  beltSentToBack = false;
  mc_MagazineRound->alpha = 1;
  mc_MagazineRound->visible = true;
  magazineIsAnimating = false;
  scope_.tweens().to(mc_MagazineRound, 0.3, {{"y", beltStagingPeepY}}, {.onComplete = [this] { updateBeltLinkY(); }});
  updateBeltLinkY();
  beltSoundTimer->start();
  playOnMain(MS::bulletDragMultiple);
  if (!rifleIsJammed) mc_ChamberRound->gotoAndStop(kLiveRound);
  if (autoReload)
    scope_.later(
        0.5, [this] { reloadMagazine(); }, scope_.key("reloadMagazine"));
  magazineInGun = false;
}

void M249All::reloadMagazine() {
  beltSoundTimer->stop();
  playOnMain(MS::magInsertSound);
  scope_.tweens().to(mc_Magazine_All, 0.5, {{"y", magazineInitialY}},
                     {.onComplete = [this] { resetMagazineStatus(); }});
  scope_.tweens().to(mc_BeltMask, 0.5, {{"y", beltMaskInitialY}});
  // The waiting belt is drawn half transparent while the box hangs on the gun.
  scope_.tweens().to(mc_MagazineRound, 0.5, {{"y", beltInitialPeepY}, {"alpha", 0.5}});
  magazineIsAnimating = true;
  if (!rifleIsJammed) mc_ChamberRound->gotoAndStop(kLiveRound);
}

void M249All::resetMagazineStatus() {
  magazineIsAnimating = false;
  beltSoundTimer->start();
  updateBeltLinkY();
  magazineInGun = true;
  // A box raised by a shake sees no lift that would show the trigger again.
  if (!coverOpen) mc_hitbox_Trigger->visible = true;
  if (autoReload) animateBelt();
}

void M249All::animateBelt() {
  if (!coverOpen || !magazineInGun) return;
  scope_.tweens().to(mc_MagazineRound, 0.5, {{"y", kBeltSnapMinY}},
                     {.delay = 0.15, .onComplete = [this] { lockMagazine(); }});
}

void M249All::lockMagazine() {
  if (!coverOpen) disarmSensors();
  bulletCount += magazineCapacity;
  magazineInGun = true;
  putRoundInFeedPosition();
  mc_ChamberRound->alpha = 1;
  mc_MagazineRound->mouseEnabled = false;
  mc_MagazineRound->mouseChildren = false;
  scope_.tweens().to(mc_MagazineRound, 0.2, {{"alpha", 0}}, {.onComplete = [this] { hideBeltToBack(); }});
  // With a loaded gun the handle's area lies over the latch where they overlap.
  int latch = getChildIndex(hitbox_CoverButton.get()), handle = getChildIndex(mc_hitbox_ChargingHandle.get());
  if (latch > handle) setChildIndex(hitbox_CoverButton, handle);
  scope_.later(
      0.5, [this] { beltSoundTimer->stop(); }, scope_.key("stopBeltSound"));
  playOnMain(MS::bulletBeltLock);
  if (autoReload)
    scope_.later(
        0.5, [this] { tweenCoverShut(); }, scope_.key("tweenCoverShut"));
}

void M249All::hideBeltToBack() {
  setChildIndex(mc_BeltMask, 0);
  setChildIndex(mc_MagazineRound, 0);
  mc_MagazineRound->alpha = 1;
  beltSentToBack = true;
}

void M249All::fl_RegisterInitialMagTouch(const TouchEvent& e) {
  if (e.type == TE::TOUCH_BEGIN) boxFinger_ = e.touchPointID;
  if (build.boxTouchEndsCoverDrag) {
    startedOnCover = false;
    coverHold.forget();
  }
  initialMagFingerLocation = e.stageY;
}

void M249All::fl_FingerMovesUpOnMagazine(const TouchEvent& e) {
  // A finger that neither began on the box nor rolled onto it since the last lift swipes nothing.
  if (!initialMagFingerLocation || magazineIsAnimating) return;
  const double start = *initialMagFingerLocation;
  if (e.stageY < start - 50 && mc_Magazine_All->y > magazineStagingY - 30) reloadMagazine();
  if (magazineIsAnimating) return;
  if (e.stageY > start + 50) {
    unloadMagazine();
    if (autoReload) flipOpenReceiverCover();
  }
}

void M249All::fl_LoadWithAccelerometer() {
  if (!accelerometers.shaken() || magazineIsAnimating || !useAccelerometer) return;
  if (magazineInGun && coverOpen) {
    accelerometers.clearReadings();
    tweenCoverShut();
    disarmSensors();
  }
  if (!magazineInGun) reloadMagazine();
}

}  // namespace tarvels::weapons
