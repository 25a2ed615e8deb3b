/*
 * Runs a rifle with a folding stock and a magazine that rocks in and out in two legs, on top of
 * the common automatic weapon clip. The constructor fetches the drawing's parts and refuses a
 * drawing whose positions would not fit the bolt's stroke, the jam or the magazine's swipe. After
 * that the overrides add the safety stop, the bolt drive and the magazine release to the base's
 * steps. Stock and magazine share their state flags: a fold moves a loose magazine out of the way,
 * and the end of the fold brings it back.
 */
#include "aks_all.hpp"

#include <stdexcept>
#include <string>

#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {

using platform::Ease;
namespace TE = platform::TouchEvents;

namespace {
const char* kStockButtonSound = "ak_FS_Button";
const char* kStockFoldSound = "ak_FS_Fold";
// The release takes 0.3 seconds to swing out and 0.5 to return, 0.8 in all.
constexpr double kMagReleaseOpen = -25, kMagReleaseOut = 0.3, kMagReleaseBack = 0.5;
// The magazine's two legs each way: rocked to the knock pose, then on.
constexpr double kKnockTime = 0.2, kDropTime = 0.3, kInTime = 0.3, kLockTime = 0.2;
constexpr double kStockMagazineDrop = 600, kStockMagazineTime = 0.25;

// Called from the constructor, so a drawing that does not fit never becomes a clip.
[[noreturn]] void badDrawing(const std::string& symbol, const std::string& part, const std::string& why) {
  throw std::invalid_argument(symbol + " drawing, " + part + ": " + why);
}
}  // namespace

AKSAll::AKSAll(platform::Runtime& rt, const WeaponRow& row) : AKSAll(rt, row, kClassName) {}

// Takes the symbol's name separately, so that the same behaviour can run on another drawing.
AKSAll::AKSAll(platform::Runtime& rt, const WeaponRow& row, const std::string& symbolName)
    : AutomaticWeaponClip(rt, symbolName, automaticConstants(row), FiringEffects::profileOf(row)) {
  mc_MagRelease = part<platform::MovieClip>("mc_MagRelease");
  mc_ReceiverCover = part<platform::MovieClip>("mc_ReceiverCover");
  mc_Stock_All = part<platform::MovieClip>("mc_Stock_All");
  mc_Stock_Shoulder_Pad = part<platform::MovieClip>("mc_Stock_All.mc_Stock_Shoulder_Pad");
  mc_Stock_Arm = part<platform::MovieClip>("mc_Stock_All.mc_Stock_Arm");
  mc_Stock_Arm_Flipped = part<platform::MovieClip>("mc_Stock_All.mc_Stock_Arm_Flipped");
  mc_hitbox_StockFold = part("mc_hitbox_StockFold");
  // Parts drawn only, with no behaviour: the drawing must still have them.
  for (const char* drawn : {"mc_Folding_Stock_Button", "mc_PistolGrip", "mc_TriggerGuard"}) part(drawn);

  const auto& k = constants;
  // The carried round reaches the ejection point only from more than the feed
  // line to at most the full stroke behind rest.
  const double reach = mc_Bolt->x + k.bulletOffsetToBolt - mc_ChamberRound->x;
  // The travel is negative, hence the minus sign. With the bolt at 1000, an offset of 100 and the
  // round at 800 the reach is 300, which lies within 260 to 450; with the round at 900 it would be
  // 200 and be refused.
  if (!(reach > kFeedLine && reach <= -k.chargingHandleTravel))
    badDrawing(symbolName, "mc_ChamberRound",
               "the round rides to the ejection point " + std::to_string(reach) +
                   " behind rest, must be more than 260 and at most 450");
  // The stuck case drops back into line on the way back from the jam, ahead of the ejection point.
  const double rest = mc_ChargingHandle->x, jammed = rest + k.chargingHandleTravel + k.jamBoltDX;
  // Uses the reach checked above. With the handle at rest at 400 and a reach of 300 the lower
  // bound is 100, so clearing at 140 is still ahead of the ejection point.
  if (!(kJamClearX < jammed && kJamClearX > rest - reach))
    badDrawing(symbolName, "mc_ChargingHandle",
               "at rest x " + std::to_string(rest) + " the jam clears at x 140 outside (" +
                   std::to_string(rest - reach) + ", " + std::to_string(jammed) + ")");
  // A finger pushes in only a magazine near its dropped pose.
  if (!(mc_Magazine_All->y < k.magazineStagingY - k.swipeWindow))
    badDrawing(symbolName, "mc_Magazine_All", "seated at y " + std::to_string(mc_Magazine_All->y) +
                                                  ", must lie above the dropped pose's swipe window");

  // Each second leg starts when the first has ended, so both ways take 0.5 seconds: 0.2 + 0.3 out
  // and 0.3 + 0.2 in. unloadMagazine and reloadMagazine time their own tweens by the same
  // constants.
  magazine.path = {.out = {{.to = MagazineCycle::Pose{kKnockX, kKnockY, kKnockRotation},
                            .time = kKnockTime,
                            .ease = Ease::QuadOut},
                           {.to = {}, .at = kKnockTime, .time = kDropTime, .ease = Ease::QuadOut}},
                   .in = {{.to = MagazineCycle::Pose{kKnockX, kKnockY, kKnockRotation},
                           .time = kInTime,
                           .ease = Ease::QuadOut},
                          {.to = {}, .at = kInTime, .time = kLockTime, .ease = Ease::QuadOut}}};
}

// ---------------------------------------------------------------- set-up

void AKSAll::setUp() {
  AutomaticWeaponClip::setUp();
  updateTarvelStageX();
}

void AKSAll::setUpOwnParts() {
  sounds.create({kStockButtonSound, kStockFoldSound});
  enableCameraFlash = enableFlashPulsate = false;
  // These parts take no touches themselves, so they do not catch those meant for the hit areas.
  for (auto* c : {mc_ReceiverCover.get(), mc_FireSelector.get(), mc_Stock_All.get()}) {
    c->mouseEnabled = false;
    c->mouseChildren = false;
  }
  effects.receiverIndex = getChildIndex(mc_ReceiverCover.get());
  stockIsFolded = stockIsAnimating = false;
  stockTurnTime = 1.5;
  // The unfolded pose. The flipped arm starts at alpha 0 because foldStock fades it in from there.
  mc_Stock_Arm->visible = true;
  mc_Stock_Arm_Flipped->visible = false;
  mc_Stock_Arm_Flipped->alpha = 0;
  listen(mc_hitbox_StockFold, TE::TOUCH_TAP, "fl_FoldUnFoldStock",
         [](AKSAll& c, platform::Event&) { c.fl_FoldUnFoldStock(); });
}

void AKSAllShort::setUpOwnParts() {
  AKSAll::setUpOwnParts();
  manualEject = true;
}

// ---------------------------------------------------------------- mechanism

bool AKSAll::caseInChamber() const {
  // The spent frame alone is not enough: the flag tells a case still in the chamber from one
  // already thrown out.
  return mc_ChamberRound->currentFrameLabel() == kSpentRound && !roundHasEjected;
}

// In the "safe" mode the handle can go back no further than the safety stop. With the closed
// position at 500 and a stop of 100, a handle pulled to 350 is put back to 400, and the bolt is
// held at the same distance from its own closed place.
void AKSAll::monitorCatch(double) {
  if (firingMode != "safe" || mc_ChargingHandle->x >= chargingHandleClosed - kSafetyStop) return;
  mc_ChargingHandle->x = chargingHandleClosed - kSafetyStop;
  mc_Bolt->x = boltClosedX - kSafetyStop;
}

void AKSAll::beforeFireTest() {
  shutOffTimer();
  monitorBoltActivity();
  // Set last, so the bolt check above still runs with the earlier value.
  triggerTouched = true;
}

// Tweens just the handle, unlike driveBoltHome, which moves handle and bolt over the same time.
void AKSAll::driveBoltBack(std::function<void()> done) {
  scope_.tweens().to(mc_ChargingHandle, constants.boltBackTime, {{"x", chargingHandleOpen}},
                     {.onComplete = std::move(done)});
}

void AKSAll::driveBoltHome(std::function<void()> done) {
  const double t = constants.boltForwardTime;
  scope_.tweens().to(mc_ChargingHandle, t, {{"x", chargingHandleClosed}}, {.onComplete = std::move(done)});
  scope_.tweens().to(mc_Bolt, t, {{"x", boltClosedX}});
}

// ---------------------------------------------------------------- magazine

void AKSAll::leftEmpty() {
  // After a jam the case stuck in the chamber must stay in view.
  if (rifleIsJammed) return;
  mc_ChamberRound->alpha = 0;
  mc_ChamberRound->y = stagingBulletY;
  stroke.roundCanTweenUp = false;
}

void AKSAll::swingMagRelease() {
  // The return starts from the first tween's end, as both turn the same part.
  scope_.tweens().to(mc_MagRelease, kMagReleaseOut, {{"rotation", kMagReleaseOpen}}, {.onComplete = [this] {
                       scope_.tweens().to(mc_MagRelease, kMagReleaseBack, {{"rotation", 0}});
                     }});
}

void AKSAll::unloadMagazine() {
  AutomaticWeaponClip::unloadMagazine();
  swingMagRelease();
  // Lasts as long as both legs together, 0.5 seconds.
  scope_.tweens().to(mc_Magazine_All, kKnockTime + kDropTime, {{"alpha", 1}});
}

// The base starts the magazine on its path; the delayed part falls at 0.3, the moment the second
// leg begins.
void AKSAll::reloadMagazine() {
  AutomaticWeaponClip::reloadMagazine();
  // The lock: the magazine swings up into its seat, opaque, and the sensors rest.
  callLater(kInTime, [this] {
    idleAccelerometers();
    swingMagRelease();
    scope_.tweens().to(mc_Magazine_All, kLockTime, {{"alpha", 1}});
  });
}

// ---------------------------------------------------------------- folding stock

void AKSAll::fl_FoldUnFoldStock() {
  play(kStockButtonSound);
  // A tap during a turn clicks but does nothing more. The turns are relative, so one started
  // halfway would leave the stock at a wrong angle.
  if (stockIsAnimating) return;
  // A magazine lying out gets out of the stock's way.
  if (!magazineInGun)
    scope_.tweens().to(mc_Magazine_All, kStockMagazineTime, {{"alpha", 0}, {"y", magazineStagingY + kStockMagazineDrop}});
  if (stockIsFolded) unfoldStock();
  else foldStock();
}

void AKSAll::foldStock() {
  play(kStockFoldSound);
  // The folded flag names the pose being turned to, not the one reached; stockAnimatingStatus
  // relies on that when it picks the arm to hide.
  stockIsAnimating = stockIsFolded = true;
  scope_.tweens().to(mc_Stock_All, stockTurnTime, {{"rotation", platform::by(-kStockTurn)}},
                     {.onComplete = [this] { stockAnimatingStatus(); }});
  scope_.tweens().to(mc_Stock_Shoulder_Pad, stockTurnTime, {{"rotation", platform::by(kPadTurn)}});
  // Must be visible before it can fade in; the plain arm stays in view until the turn ends.
  mc_Stock_Arm_Flipped->visible = true;
  scope_.tweens().to(mc_Stock_Arm_Flipped, stockTurnTime, {{"alpha", 1}});
}

void AKSAll::unfoldStock() {
  play(kStockFoldSound);
  stockIsAnimating = true;
  stockIsFolded = false;
  scope_.tweens().to(mc_Stock_All, stockTurnTime, {{"rotation", platform::by(kStockTurn)}},
                     {.onComplete = [this] { stockAnimatingStatus(); }});
  scope_.tweens().to(mc_Stock_Shoulder_Pad, stockTurnTime, {{"rotation", platform::by(-kPadTurn)}});
  // Shown again at once, so that it is there while the flipped arm fades away.
  mc_Stock_Arm->visible = true;
  scope_.tweens().to(mc_Stock_Arm_Flipped, stockTurnTime, {{"alpha", 0}});
}

void AKSAll::stockAnimatingStatus() {
  stockIsAnimating = false;
  (stockIsFolded ? mc_Stock_Arm : mc_Stock_Arm_Flipped)->visible = false;
  // A magazine on its way in or out is left to its own tweens.
  if (magazineIsAnimating) return;
  // A seated magazine needs just its alpha; a loose one also has to come back up from where the
  // fold sent it, 600 past its staging y.
  if (magazineInGun) scope_.tweens().to(mc_Magazine_All, kStockMagazineTime, {{"alpha", 1}});
  else scope_.tweens().to(mc_Magazine_All, kStockMagazineTime, {{"alpha", 1}, {"y", magazineStagingY}});
}

}  // namespace tarvels::weapons
