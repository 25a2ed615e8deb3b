#include "audio_delay_calibrator.hpp"

#include <algorithm>

#include "game.hpp"
#include "game_keys.hpp"
#include "platform/core/stage.hpp"

namespace tarvels::games {

namespace {
constexpr double kStep = 0.01;
constexpr double kBlinkSeconds = 0.1;
constexpr double kBlinkGap = 1.5;
constexpr double kSlideSeconds = 0.5;
const char* const kGoBeep = "GoBeep";
}  // namespace

AudioDelayCalibrator::AudioDelayCalibrator(Game& game, std::shared_ptr<platform::MovieClip> board,
                                           std::shared_ptr<platform::DisplayObject> anchor, CalibratorHostRow row)
    : game_(game), board_(std::move(board)), anchor_(std::move(anchor)), row_(std::move(row)) {
  readout_ = board_->part<platform::TextField>("QD_Delay_txt");
  beep_ = board_->part("QD_Beep");
}

void AudioDelayCalibrator::setUp() {
  // A stored delay outside 0..1 s reads as none.
  delayTimeVariableForReactionTimer = game_.readNumber(keys::kAudioDelay, 0, 0, kMaxDelay);
  adjustDelayReadount();
  board_->visible = false;
  board_->alpha = 0;
  board_->x = closedX();
  beep_->visible = false;
  namespace TE = platform::TouchEvents;
  game_.listen(board_->part("QD_Save_Btn"), TE::TOUCH_TAP, "clickToSaveAdjustments",
               [this] { clickToSaveAdjustments(); });
  game_.listen(board_->part("QD_Up_Btn"), TE::TOUCH_TAP, "clickToIncreaseDelay", [this] { clickToIncreaseDelay(); });
  game_.listen(board_->part("QD_Down_Btn"), TE::TOUCH_TAP, "clickToDecreaseDelay",
               [this] { clickToDecreaseDelay(); });
}

void AudioDelayCalibrator::adjustDelayReadount() {
  delayTimeVariableForReactionTimer = roundTo(delayTimeVariableForReactionTimer, 2);
  readout_->setText(shortest(delayTimeVariableForReactionTimer));
}

double AudioDelayCalibrator::openX() const {
  double offset = row_.openOffset == CalibratorHostRow::OpenOffset::HalfWidths
                      ? anchor_->width() / 2 + board_->width() / 2
                      : anchor_->width();
  return game_.leftyFlip ? anchor_->x + offset : anchor_->x - offset;
}

void AudioDelayCalibrator::clickToLoadAdjMenu() {
  if (userAdjustingDelay)
    saveAndCloseAudioDelay();
  else
    activateAdjustmentBoard();
}

void AudioDelayCalibrator::activateAdjustmentBoard() {
  if (row_.prepare) row_.prepare();
  board_->visible = true;
  playBeepAndBlink();
  game_.tweens().to(board_, kSlideSeconds, {{"x", openX()}, {"alpha", 1}});
  userAdjustingDelay = true;
}

void AudioDelayCalibrator::saveAndCloseAudioDelay() {
  game_.cancel("playBeepAndBlink");
  game_.cancel("playBeepWithDelay");
  platform::TweenOptions o;
  o.onComplete = [this] { nullAdjustmentBoard(); };
  game_.tweens().to(board_, kSlideSeconds, {{"x", closedX()}, {"alpha", 0}}, o);
  userAdjustingDelay = false;
  if (row_.restore) row_.restore();
  game_.writeNumber(keys::kAudioDelay, delayTimeVariableForReactionTimer);
}

void AudioDelayCalibrator::nullAdjustmentBoard() { board_->visible = false; }

void AudioDelayCalibrator::clickToIncreaseDelay() {
  delayTimeVariableForReactionTimer = std::min(kMaxDelay, delayTimeVariableForReactionTimer + kStep);
  adjustDelayReadount();
}

void AudioDelayCalibrator::clickToDecreaseDelay() {
  if (delayTimeVariableForReactionTimer > 0)
    delayTimeVariableForReactionTimer = std::max(0.0, delayTimeVariableForReactionTimer - kStep);
  adjustDelayReadount();
}

void AudioDelayCalibrator::playBeepAndBlink() {
  beep_->visible = true;
  game_.after(kBlinkSeconds, "hideBeep", [this] { hideBeep(); });
  if (delayTimeVariableForReactionTimer <= 0)
    playBeepWithDelay();
  else
    game_.after(delayTimeVariableForReactionTimer, "playBeepWithDelay", [this] { playBeepWithDelay(); });
}

void AudioDelayCalibrator::hideBeep() {
  beep_->visible = false;
  if (userAdjustingDelay) game_.after(kBlinkGap, "playBeepAndBlink", [this] { playBeepAndBlink(); });
}

void AudioDelayCalibrator::playBeepWithDelay() { game_.playCue(kGoBeep); }

void AudioDelayCalibrator::stage_deactivateSaveAndKillSound() {
  if (userAdjustingDelay || row_.closeEvenWhenClosed) saveAndCloseAudioDelay();
}

}  // namespace tarvels::games
