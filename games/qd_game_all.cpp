/*
 * Times how fast the player raises the device and fires after a beep. Accelerometer readings drive
 * it: holding the device pointed down leads through startCountDown, beepToStartTimer and
 * launchTimer, each a delayed step that checks the shared flags again before it acts. launchTimer
 * starts the clock and traceTimerResults stops it, while leaving the pose too early ends the
 * attempt. The same readings open and close the pistol's trigger. setGunHasMovedFalse clears the
 * flags after an attempt, and until then a moved device cannot start another.
 */
#include "qd_game_all.hpp"

#include <cmath>

#include "game_texts.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::games {

namespace {
namespace TE = platform::TouchEvents;
using platform::MovieClip;

constexpr double kSettle = 0.5, kTurn = 0.5, kTimeOut = 3.5, kNotReadyShown = 4;
constexpr double kLongestWait = 7, kWaitSpread = 5;
constexpr double kDown = 90, kRaised = 0;
constexpr int kPlain = 1, kGo = 2, kNotReady = 3;
// The ready pose: pointing straight down, gravity along x.
constexpr double kReadyLimit = 0.4;
// The trigger-block pose: little on y and z, most of gravity on x.
constexpr double kBlockSideSum = 0.5, kBlockDownMin = 0.7;

// Takes magnitudes, not signed readings. 0.9, 0.1, 0.2 blocks, since 0.1 + 0.2 is within 0.5 and
// 0.9 reaches 0.7. The ready pose is looser: 0.3 on both y and z passes its limit of 0.4 each, but
// their sum of 0.6 does not block.
bool blocks(double x, double y, double z) { return y + z <= kBlockSideSum && x >= kBlockDownMin; }
}  // namespace

void registerQDGameAll(screens::CompanionRegistry& registry) {
  registry.addCompanion(QDGameAll::kClassName, gameClassOf<QDGameAll>());
}

QDGameAll::QDGameAll(platform::Runtime& rt) : QuickDrawGameBase(rt, kClassName) {
  board_ = part<MovieClip>("QD_Reaction_Board_All");
  graphic_ = board_->part<MovieClip>("QD_Pistol_Graphic");
  adjButton_ = board_->part<MovieClip>("QD_Sound_Delay_Adj_Btn");
  readout_ = board_->part<platform::TextField>("reacitonTimeReadout_txt");
  instructions_ = part<platform::TextField>("instructions_txt");
  CalibratorHostRow row{.openOffset = CalibratorHostRow::OpenOffset::AnchorWidth,
                        .closeEvenWhenClosed = true,
                        .prepare = [this] { adjButton_->gotoAndStop(2); },
                        .restore = [this] { adjButton_->gotoAndStop(1); }};
  calibrator_ = std::make_unique<AudioDelayCalibrator>(*this, part<MovieClip>("QD_Adj_Board_All"), board_, row);
}

QDGameAll::~QDGameAll() = default;

// Looked up afresh on each call and only borrowed. Null when the slot is empty or holds something
// other than a weapon, so callers test it.
weapons::WeaponClip* QDGameAll::pistol() const {
  return dynamic_cast<weapons::WeaponClip*>(slot(kPistolSlot).get());
}

void QDGameAll::onSetUp() {
  sounds().create({"Ready", "GoBeep", "ErrorSound"});
  graphic_->gotoAndStop(kPlain);
  adjButton_->gotoAndStop(1);
  graphic_->mouseEnabled = false;
  readout_->mouseEnabled = false;
  instructions_->mouseEnabled = false;
  calibrator_->setUp();
  listen(adjButton_, TE::TOUCH_TAP, "clickToLoadAdjMenu", [this] { calibrator_->clickToLoadAdjMenu(); });
  // Without an accelerometer no readings arrive, and so no count-down is scheduled.
  if (auto* a = accelerometer()) {
    scope_.listen<platform::AccelerometerEvent>(*a, platform::AccelerometerEvent::UPDATE, "accelerometerUpdate",
                                                [this](platform::AccelerometerEvent& e) {
                                                  accelerometerUpdate(e.accelerationX, e.accelerationY,
                                                                      e.accelerationZ);
                                                });
  }
  requestInterval(kWatchMs);
}

void QDGameAll::requestInterval(std::int64_t ms) {
  accelUpdateIntQuickDraw = ms;
  if (auto* a = accelerometer()) a->setRequestedUpdateInterval(ms);
}

void QDGameAll::setText(std::string_view text) { instructions_->setText(std::string(text)); }

void QDGameAll::pistolPose(int frame, double rotation) {
  graphic_->gotoAndStop(frame);
  // Kept unmirrored, so that setLeftyFlip can work out the angle for either hand: 90 is drawn as
  // -90 for the left.
  poseRotation_ = rotation;
  tweens().to(graphic_, kTurn, {{"rotation", leftyFlip ? -rotation : rotation}});
}

// Mirrored, a turn the other way points the muzzle where the right hand's does.
void QDGameAll::setLeftyFlip(bool left) {
  QuickDrawGameBase::setLeftyFlip(left);
  // A turn still running would carry on to the angle of the other hand and override the one set
  // below.
  tweens().killTweensOf(graphic_.get());
  graphic_->scaleX = left ? -std::abs(graphic_->scaleX) : std::abs(graphic_->scaleX);
  graphic_->setRotation(left ? -poseRotation_ : poseRotation_);
}

void QDGameAll::accelerometerUpdate(double x, double y, double z) {
  if (QDGameActive != 2) return;
  XaxisAccel = std::abs(x);
  YaxisAccel = std::abs(y);
  ZaxisAccel = std::abs(z);
  // gunHasMoved keeps a device lowered again after the go in the other branch, so no new
  // count-down starts before the time-out has cleared it.
  if (YaxisAccel < kReadyLimit && ZaxisAccel < kReadyLimit && !gunHasMoved) {
    gameCanStart = true;
    if (!countDownStarted) {
      ultraSpeedUpQDGameAccelRate();
      cancel("startCountDown");
      after(kSettle, "startCountDown", [this] { startCountDown(); });
      // Readings keep coming while the pose is held; this flag lets only the first of them
      // schedule the count-down.
      countDownStarted = true;
    }
  } else {
    gameCanStart = false;
    if (countDownStarted) {
      cancel("beepToStartTimer");
      cancel("launchTimer");
      cancel("startCountDown");
      countDownStarted = false;
    }
    // gameActive is set only by startCountDown, so leaving the pose during the first 0.5 s cancels
    // quietly. goTime is set only by launchTimer, so moving between the beep and the start of the
    // clock still counts as a false start.
    if (gameActive && !goTime) {
      // A false start: the attempt ends here, and so does its time-out.
      playCue("ErrorSound");
      adjButton_->gotoAndStop(1);
      // Set level first, so the turn that follows shows the pistol swinging down through the full
      // 90 degrees.
      graphic_->setRotation(kRaised);
      pistolPose(kPlain, kDown);
      speedUpQDGameAccelRate();
      cancel("setGunHasMovedFalse");
      setText(texts::kPointDown);
    }
    // Set only once the clock runs. After a false start it stays false, and the next downward
    // reading can begin a new attempt.
    if (goTime) gunHasMoved = true;
    gameActive = false;
  }
  // The gate: dead while this and the reading before both point down; once
  // the device moved after the go it stays open till the attempt ends.
  const bool down = blocks(XaxisAccel, YaxisAccel, ZaxisAccel) &&
                    blocks(XaxisAccelPrev.value_or(0), YaxisAccelPrev.value_or(0), ZaxisAccelPrev.value_or(0));
  // Before any earlier reading zeros stand in for it, and an x of 0 is below 0.7, so the very
  // first reading leaves the trigger live.
  if (auto* gun = pistol()) gun->setGunCanFire(!down || gunHasMoved);
  XaxisAccelPrev = XaxisAccel;
  YaxisAccelPrev = YaxisAccel;
  ZaxisAccelPrev = ZaxisAccel;
}

void QDGameAll::startCountDown() {
  if (!gameCanStart || gameActive) return;
  setText(texts::kHoldStill);
  playCue("Ready");
  pistolPose(kPlain, kDown);
  // A draw of 0.4 gives 7 - 5 * 0.4 = 5 seconds; a larger draw means a shorter wait.
  randomDelayTimeBeforeBeep = kLongestWait - kWaitSpread * random().next();
  cancel("beepToStartTimer");
  after(randomDelayTimeBeforeBeep, "beepToStartTimer", [this] { beepToStartTimer(); });
  gameActive = true;
}

void QDGameAll::beepToStartTimer() {
  if (!gameCanStart || !gameActive) return;
  playCue("GoBeep");
  cancel("launchTimer");
  // The clock starts later than the call for the beep by the calibrated audio delay, in seconds,
  // so that this lag is not counted as reaction time.
  after(calibrator_->delayTimeVariableForReactionTimer, "launchTimer", [this] { launchTimer(); });
}

void QDGameAll::launchTimer() {
  if (!gameCanStart || !gameActive) return;
  reactionStartTime = nowMs();
  goTime = true;
  pistolPose(kGo, kRaised);
  // One time-out per attempt.
  cancel("setGunHasMovedFalse");
  // A shot does not cancel this step. It still runs 3.5 s after the go and clears gunHasMoved,
  // which lets the next attempt begin.
  after(kTimeOut, "setGunHasMovedFalse", [this] { setGunHasMovedFalse(); });
  setText(texts::kRaiseAndFire);
}

void QDGameAll::traceTimerResults() {
  if (goTime) {
    reactionEndTime = nowMs();
    // A start at 12000 ms and a shot at 12850 ms give 0.85 seconds. A shot with no clock running
    // skips this and leaves the last readout standing.
    reactionTime = (reactionEndTime - reactionStartTime) / 1000;
    readout_->setText(shortest(reactionTime));
    graphic_->gotoAndStop(kPlain);
    graphic_->setRotation(kRaised);
  }
  goTime = false;
  speedUpQDGameAccelRate();
}

void QDGameAll::setGunHasMovedFalse() {
  // goTime still set means that no shot stopped the clock in time; after a shot the reset is
  // silent.
  if (goTime) playCue("ErrorSound");
  gunHasMoved = countDownStarted = gameActive = goTime = false;
  graphic_->gotoAndStop(kPlain);
  setText(texts::kPointDown);
}

void QDGameAll::readyWeaponReadout() {
  auto* gun = pistol();
  if (!gun) return;
  const auto& round = gun->mc_ChamberRound;
  // The test for a missing round must stay ahead of those that read its label and alpha. A handle
  // counts as open when it is more than 10 to the left of its closed place.
  const bool notReady = gun->bulletCount <= 0 || gun->boltReleaseEngaged || !round ||
                        round->currentLabel() != weapons::kLiveRound ||
                        (gun->mc_ChargingHandle && gun->mc_ChargingHandle->x < gun->chargingHandleClosed - 10) ||
                        (round->alpha != 1 && !gun->isCocked);
  if (!notReady) return;
  graphic_->gotoAndStop(kNotReady);
  setText(texts::kReadyTheWeapon);
  after(kNotReadyShown, "resetPistolGraphic", [this] { graphic_->gotoAndStop(kPlain); });
}

// Lowers flags only. A beepToStartTimer or launchTimer that comes due while they are down returns
// without effect.
void QDGameAll::abandonAttempt() { gameCanStart = gameActive = goTime = countDownStarted = false; }

void QDGameAll::stage_deactivateSaveAndKillSound() {
  calibrator_->stage_deactivateSaveAndKillSound();
  abandonAttempt();
}

// Hidden, the attempt ends as it does in the background, with nothing of it
// left to sound or to end a later one; an open board is closed and stored.
void QDGameAll::companionHidden() {
  abandonAttempt();
  // The time-out that normally clears this flag is cancelled next; left set, it would keep every
  // later count-down from starting.
  gunHasMoved = false;
  for (const char* step : {"startCountDown", "beepToStartTimer", "launchTimer", "setGunHasMovedFalse"}) cancel(step);
  graphic_->gotoAndStop(kPlain);
  if (calibrator_->userAdjustingDelay) calibrator_->saveAndCloseAudioDelay();
}

void QDGameAll::onTeardown() {
  abandonAttempt();
  calibrator_->userAdjustingDelay = false;
  leftyFlip = false;
  // Must happen during teardown, since cleanup drops the accelerometer reader right after it.
  requestInterval(kIdleMs);
}

}  // namespace tarvels::games
