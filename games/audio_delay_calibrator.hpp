#pragma once
#include <functional>
#include <memory>

#include "platform/core/display.hpp"

namespace tarvels::games {

class Game;

// Where the two reaction games differ in carrying the calibrator.
struct CalibratorHostRow {
  // How far the open board stands from its anchor (the bar or the panel):
  // half of both widths (edge to edge beside a bar), or the anchor's width.
  enum class OpenOffset { HalfWidths, AnchorWidth };
  OpenOffset openOffset = OpenOffset::HalfWidths;
  // The app's deactivation closes and stores the board also when it is closed.
  bool closeEvenWhenClosed = false;
  // The host's preparation on opening and its restoring on closing.
  std::function<void()> prepare;
  std::function<void()> restore;
};

// The audio delay both reaction games share: the seconds a reaction clock
// waits after the go beep. One stored value, read at set-up and written at
// every closing of the board, which shows a blink and the beep the delay after
// it so the user can match them by ear.
//
// The delay runs from 0 to 1 s: a card's window closes 1.5 s after it comes
// out, and a longer delay would arm it after that.
class AudioDelayCalibrator {
 public:
  static constexpr double kMaxDelay = 1.0;

  // board: QD_Adj_Board_All; anchor: the control bar or panel it opens beside.
  AudioDelayCalibrator(Game& game, std::shared_ptr<platform::MovieClip> board,
                       std::shared_ptr<platform::DisplayObject> anchor, CalibratorHostRow row);

  double delayTimeVariableForReactionTimer = 0;
  bool userAdjustingDelay = false;

  // Reads the stored delay, shows it, closes the board, registers its buttons.
  void setUp();
  void adjustDelayReadount();
  // The host's opening button.
  void clickToLoadAdjMenu();
  void activateAdjustmentBoard();
  void saveAndCloseAudioDelay();
  void nullAdjustmentBoard();
  void clickToSaveAdjustments() { saveAndCloseAudioDelay(); }
  void clickToIncreaseDelay();
  void clickToDecreaseDelay();
  void playBeepAndBlink();
  void hideBeep();
  void playBeepWithDelay();
  // The app's deactivation: an open board is closed and its delay stored.
  void stage_deactivateSaveAndKillSound();

  const std::shared_ptr<platform::MovieClip>& board() const { return board_; }
  double openX() const;
  double closedX() const { return anchor_->x; }

 private:
  Game& game_;
  std::shared_ptr<platform::MovieClip> board_;
  std::shared_ptr<platform::DisplayObject> anchor_;
  std::shared_ptr<platform::TextField> readout_;
  std::shared_ptr<platform::DisplayObject> beep_;
  CalibratorHostRow row_;
};

}  // namespace tarvels::games
