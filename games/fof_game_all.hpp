#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "audio_delay_calibrator.hpp"
#include "platform/base/timer.hpp"
#include "shoot_dont_shoot_game.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::games {

// The shoot/don't-shoot game of the Desert Eagle screen: cards come out after
// random waits; a danger card is to be shot as fast as possible, a peaceful
// one spared. The run times reactions, reloads and jams, adds penalties,
// takes off bonuses and ends with the average per challenge (lower is
// better); the lifetime totals add up every finished game. For a run the game
// rewrites the pistol's ammunition and jam settings by a difficulty preset
// and puts them back when the run is left.
class FoFGameAll : public ShootDontShootGameBase {
 public:
  static constexpr const char* kClassName = "FoFGameAll";
  static constexpr const char* kPistolSlot = "stage_Deagle";
  explicit FoFGameAll(platform::Runtime& rt);
  ~FoFGameAll() override;

  // ---- the screen's calls
  void resetMainMenu() override;
  void updateSnapshot() override { updateCurrentAmmoAndJamSettings(); }
  void revertSnapshot() override { revertStageAmmoAndJamSettings(); }
  void companionHidden() override;

  // ---- the pistol's report
  void traceTimerResults() override;

  // ---- menus
  void clickToBringUpDifficultyMenu();
  void clickToStopGame();
  void clickToReplayWithPresetSettings();
  void clickToViewLifetimeScores();
  void fl_toggleSoundOnAndOff();
  void checkSoundStatus();
  void clickAndHoldToClearLTScores();
  void userNoLongerHoldingDownClearButton();
  void checkToSeeIfStillHeldDown();
  void clearAllLTScoresAndResetText();
  void tweenUpChallengeInputBox();
  void userInputingChallengerNumber();
  void userNotInteractingWithChallngerNumber();
  void userNotInteractingWithChallngerSoftKeyboard();
  void tweenGameAllBackToInitialLocation();
  void mainMenuInSoundDelayMode();
  void mainMenuInGameMode();

  // ---- the run
  void startAHardGame();
  void startAMediumGame();
  void startAnEasyGame();
  void tweenUpScoreboardScreen();
  void updateCurrentAmmoAndJamSettings();
  void revertStageAmmoAndJamSettings();
  void clearAllVariables();
  void queUpTarget();
  void bringOutTarget();
  void getReactionStartTime();
  void keepTrackOfReloadsAndJams();
  void getReloadEndTimer(bool atEnd = false);
  void getJamEndTimer(bool atEnd = false);
  void tweenUpResultsScreen();
  void updateScoreboardReadouts();
  void updateQuickResultsReadout();
  void updateLifetimeResultsReadout();
  void checkForBonus(int index);
  void stage_deactivateSaveAndKillSound();

  AudioDelayCalibrator& calibrator() { return *calibrator_; }

  // ---- the run's fields
  std::string gameDifficulty;
  double minWaitTime = 0, maxWaitTime = 0;
  int numberOfChallenges = 10;
  int numberOfActiveChallenges = 0;
  bool fireWhenNeeded = false, fireInError = false;
  double reactionStartTime = 0, reactionTime = 0;
  double reactionTotal = 0, reloadTotal = 0, jamTotal = 0, allScoresTotal = 0;
  double penaltyTotal = 0, bonusTotal = 0, allScoresAvg = 0;
  std::array<double, 5> bonusTotals{};  // bonus01Total .. bonus05Total
  int hitTotal = 0, missFireTotal = 0, fireTargetsShownTotal = 0, freezeTargetsShownTotal = 0;
  int numberOfReloads = 0, numberOfJams = 0;
  bool reloadCounterStarted = false, jamCounterStarted = false, realoadingBecauseBulletCountZero = false;
  double reloadStartTime = 0, reloadEndTime = 0, reloadTimeSpent = 0, jamStartTime = 0, jamEndTime = 0;
  static constexpr int updateGameInterval = 10;
  std::shared_ptr<platform::Timer> reloadAndJamTimer;
  double randomDelayTimeBeforeTarget = 0, randomFireOrFreezeTarget = 0;
  int playVoiceQues = 2;
  bool userClearingScores = false;
  double bonusShiftingY = 0;
  std::array<double, 13> lifetime{};
  double gameMenuStageY = 0, gameMenuStageTextFocusY = 0;

  // The pistol's settings as the screen last applied them.
  struct Snapshot {
    bool simulateJams = true;
    int magazineCapacity = 0;
    bool autoReload = false;
    double bulletCount = 0;
    double jamFrequency = 0;
  };
  std::optional<Snapshot> snapshot;

  // Layout constants, in the overlay's coordinates.
  static constexpr double panelsVisibleY = -19.5;
  static constexpr double panelsHiddenY = 96;
  static constexpr double ltResultsPanelVisibleY = -133.6;
  static constexpr double ltResultsPanelHiddenY = 19.8;
  static constexpr double bonusRewardCardY = -57.5;

 protected:
  void onSetUp() override;
  void onDeactivate() override { stage_deactivateSaveAndKillSound(); }

 private:
  enum class BarState { Menu, Calibration, Game };
  struct Preset {
    bool simulateJams;
    int magazineCapacity;
    bool autoReload;
    double bulletCount;
    std::optional<double> jamFrequency;
    double minWait, maxWait;
    std::string_view difficulty;
  };
  void startWith(const Preset& p);
  void setBar(BarState s);
  void setButton(const std::shared_ptr<platform::MovieClip>& b, bool shown, bool active, bool takesTouches);
  weapons::WeaponClip* pistol() const;
  bool voiceOn() const { return playVoiceQues == 2; }
  void voice(double seconds, const std::string& operation, const std::string& sound);
  void endOfGame();
  // Movements.
  void screenIn(const std::shared_ptr<platform::MovieClip>& s);
  void screenOut(const std::shared_ptr<platform::MovieClip>& s);
  void cardIn(const std::shared_ptr<platform::MovieClip>& card);
  void cardOut(const std::shared_ptr<platform::MovieClip>& card);
  void shotCard(const std::shared_ptr<platform::MovieClip>& card, const std::string& exitName);
  void resultsIn();
  void resultsOut();
  void lifetimeIn();
  void lifetimeOut();
  double side(double offset) const { return leftyFlip ? bar_->x + offset : bar_->x - offset; }
  void setText(const std::shared_ptr<platform::MovieClip>& holder, const std::string& field, const std::string& text);
  void showLifetime();

  std::shared_ptr<platform::MovieClip> bar_, btnSoundAdj_, btnPlay_, btnStop_, btnVoice_, btnCount_;
  std::shared_ptr<platform::TextField> countField_;
  std::shared_ptr<platform::MovieClip> rules_, difficulty_, scoreboard_, results_, lifetimeCard_;
  std::shared_ptr<platform::MovieClip> dangerCard_, peacefulCard_;
  std::array<std::shared_ptr<platform::MovieClip>, 5> bonusCards_;
  std::unique_ptr<AudioDelayCalibrator> calibrator_;
  bool ended_ = false;
};

void registerFoFGameAll(screens::CompanionRegistry& registry);

}  // namespace tarvels::games
