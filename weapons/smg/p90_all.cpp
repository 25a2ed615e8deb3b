/*
 * Sets up the P90 and moves its own parts. The constructor looks up the drawn parts; setUpOwnParts
 * then gives the magazine its route, measures the round column and hooks the selector's touches. A
 * drag over the selector area steps its frames, and the label of the frame it lands on decides
 * firingMode and the readout, which fades in, waits and fades out. Trigger touches and handle
 * drags leave a flight time in ejectSpeed, and ejectShell reads it when a case goes.
 */
#include "p90_all.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;

namespace {
// label is the key, compared with the selector's frame label; the other three are written out as
// they stand when it matches.
struct Readout {
  const char* label;
  const char* mode;
  const char* text;
  platform::Color color;
};
constexpr platform::Color kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1};
const Readout kReadouts[] = {
    {"Safe", "safe", "S", kWhite}, {"Semi", "semi", "1", kRed}, {"Auto", "auto", "A", kRed}};
}  // namespace

P90All::P90All(platform::Runtime& rt, const WeaponRow& row)
    : TwoStageTriggerClip(rt, kClassName, automaticConstants(row), FiringEffects::profileOf(row)) {
  mc_Upper = part<platform::MovieClip>("mc_Upper");
  mc_Forend = part<platform::MovieClip>("mc_Forend");
  mc_FS_Readout = part<platform::MovieClip>("mc_FS_Readout");
  fmReadout = part<platform::TextField>("mc_FS_Readout.fmReadout");
  acc_Suppressor = part<platform::MovieClip>("acc_Suppressor");
  acc_Optics_All = part<platform::MovieClip>("acc_Optics_All");
  acc_Flashlight01_All = part<LightWidget>("acc_Flashlight01_All");
  acc_Buis_Front = part<FlipUpSightWidget>("acc_Buis_Front");
  acc_Buis_Rear = part<FlipUpSightWidget>("acc_Buis_Rear");
}

void P90All::setUpOwnParts() {
  TwoStageTriggerClip::setUpOwnParts();
  for (auto* c : {mc_Forend.get(), mc_Upper.get(), acc_Optics_All.get(), acc_Suppressor.get()}) {
    c->mouseEnabled = false;
    c->stop();
  }
  ejectSpeed = 0.4;
  // The magazine leaves over the top in three legs and comes back the same way;
  // a swipe towards the muzzle, in the magazine's own units, sends it home.
  using Pose = MagazineCycle::Pose;
  // The poses are copied from the fields here, so a value stored into a field later has no effect
  // on the path until the next set-up.
  const Pose pop{magazinePopX, magazinePopY, magazinePopRotation};
  const Pose exit{magazineExitX, magazineExitY, magazineExitRotation};
  // Each leg is a pose, a start and a length. On the way out 0 + 0.1 = 0.1, 0.1 + 0.3 = 0.4, and
  // the last leg ends at 0.55 s; on the way in the joins are at 0.15 and 0.45. A changed length
  // must shift the starts after it.
  magazine.path = {.out = {{pop, 0, 0.1}, {exit, 0.1, 0.3}, {{}, 0.4, 0.15}},
                   .in = {{exit, 0, 0.15}, {pop, 0.15, 0.3}, {{}, 0.45, 0.1}}};
  magazine.swipe.axis = MagazineCycle::Swipe::Axis::MagazineX;
  magazine.swipe.seatBelow = true;
  magBulletsInitialX = mc_MagazineRound->x;
  // One round's share of the column: a width of 490 gives steps of 10. Width and x are both taken
  // as the column stands now, so it must be in its full place at set-up.
  bulletCreepDistance = mc_MagazineRound->width() / 49;
  acc_Flashlight01_All->setUp();
  acc_Buis_Front->setUp();
  acc_Buis_Rear->setUp();
  listen(mc_hitbox_Fire_Selector, TE::TOUCH_BEGIN, "fl_BeginFSTouch",
         [](P90All& c, TouchEvent& e) { c.fl_BeginFSTouch(e); });
  listen(mc_hitbox_Fire_Selector, TE::TOUCH_MOVE, "fl_BeginFSMove",
         [](P90All& c, TouchEvent& e) { c.fl_BeginFSMove(e); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    listen(mc_hitbox_Fire_Selector, type, "fl_EndFSTouch",
           [](P90All& c, platform::Event&) { c.fl_EndFSTouch(); });
}

void P90All::cleanUpOwn() {
  acc_Buis_Rear->killAllEventMonitorsAccessory();
  acc_Buis_Front->killAllEventMonitorsAccessory();
  acc_Flashlight01_All->killAllEventMonitorsAccessory();
}

void P90All::showSelectorAreas(bool shown) {
  TwoStageTriggerClip::showSelectorAreas(shown);
  mc_hitbox_Trigger->visible = shown;
}

// ---------------------------------------------------------------- selector and readout

void P90All::fl_BeginFSTouch(const TouchEvent& e) { initialFSX = e.localIn(*mc_hitbox_Fire_Selector).x; }

// Works by distance since the last step, one step an event at most. Touching down at 100, a move
// to 118 steps once and makes 118 the new start, so the next step that way needs 136.
void P90All::fl_BeginFSMove(const TouchEvent& e) {
  // A finger that slid onto the selector without touching down on it turns nothing.
  if (!initialFSX) return;
  double x = e.localIn(*mc_hitbox_Fire_Selector).x;
  std::string label = mc_FireSelector->currentFrameLabel();
  bool step = false;
  // Towards the muzzle turns towards "Safe", away from it towards "Auto".
  if (x >= *initialFSX + kSelectorStep && label != "Safe") {
    mc_FireSelector->prevFrame();
    step = true;
  } else if (x <= *initialFSX - kSelectorStep && label != "Auto") {
    mc_FireSelector->nextFrame();
    step = true;
  }
  // A finger pushing on past an end label makes no step, so it causes no sound and its start stays
  // where it was.
  if (step) {
    initialFSX = x;
    fadeInFSReadout();
    play(constants.sounds.fireSelectSound);
  }
  label = mc_FireSelector->currentFrameLabel();
  // The label is read again because the frame may have changed. A label without a row leaves mode
  // and readout as they were; secondStageAllowed tests the same "Auto" label, so a renamed frame
  // must change in both places.
  for (const auto& r : kReadouts)
    if (label == r.label) {
      firingMode = r.mode;
      fmReadout->setText(r.text);
      fmReadout->format.color = r.color;
    }
}

void P90All::fadeInFSReadout() {
  // A step while an earlier one's fade is pending keeps the readout up until
  // 0.8 s after the latest step.
  tweens().killTweensOf(mc_FS_Readout.get());
  mc_FS_Readout->visible = true;
  scope_.tweens().to(mc_FS_Readout, 0.1, {{"alpha", 1}}, {.onComplete = [this] { fadeOutFSReadout(); }});
}

void P90All::fadeOutFSReadout() {
  // The readout stays visible until this fade is through, about 0.1 + 0.8 + 0.8 = 1.7 s after the
  // step.
  scope_.tweens().to(mc_FS_Readout, 0.8, {{"alpha", 0}}, {.delay = 0.8, .onComplete = [this] { setFSReadoutFalse(); }});
}

// ---------------------------------------------------------------- handle and jam

void P90All::fl_DragChargingHandleBegin(const TouchEvent& e) {
  // Stays at 0.8 after the handle is let go, until a trigger touch puts 0.4 back.
  ejectSpeed = 0.8;
  TwoStageTriggerClip::fl_DragChargingHandleBegin(e);
}

// With the bolt at x 0, a handle at 1176 or less takes the bolt up and ends the jam, provided the
// round is out; beyond 1200 the bolt stops following. In between nothing changes.
void P90All::monitorJam(double hx) {
  if (hx <= mc_Bolt->x + 1176 && roundHasEjected) {
    pickUpJammedBolt();
    rifleIsJammed = false;
  } else if (hx > mc_Bolt->x + 1200) {
    stroke.boltFollowChargingHandle = false;
  }
}

// ---------------------------------------------------------------- magazine

void P90All::afterRefill() { scope_.tweens().to(mc_MagazineRound, 0.5, {{"x", magBulletsInitialX}}); }

// ---------------------------------------------------------------- fire cycle

void P90All::ejectShell() {
  effects.dropTime = ejectSpeed;
  TwoStageTriggerClip::ejectShell();
}

void P90All::afterCountDrops() {
  // At a capacity of 50 and steps of 10, a count of 47 puts the column 30 behind its full place.
  // Each target is worked out from that place, not from the current x, so a tween cut short leaves
  // no lasting error.
  if (bulletCount <= magazineCapacity + 1 && magazineInGun && bulletCount <= 51)
    scope_.tweens().to(mc_MagazineRound, 0.1,
                       {{"x", magBulletsInitialX - (magazineCapacity - bulletCount) * bulletCreepDistance}});
}

PuppetOffers P90All::puppetOffers() {
  return OffersOf<P90All>()
      .stored("magazinePopX", &P90All::magazinePopX)
      .stored("magazinePopY", &P90All::magazinePopY)
      .stored("magazinePopRotation", &P90All::magazinePopRotation)
      .stored("magazineExitX", &P90All::magazineExitX)
      .stored("magazineExitY", &P90All::magazineExitY)
      .stored("magazineExitRotation", &P90All::magazineExitRotation);
}

}  // namespace tarvels::weapons
