/*
 * Runs a shooting reaction game against the pistol clip in a slot. Play records the pistol's
 * settings and the chosen difficulty overrides them; then queUpTarget and bringOutTarget call each
 * other through named delays until the challenge count is used up. fireWhenNeeded and fireInError
 * say which kind of card is open to a shot, and traceTimerResults scores by them, while a polling
 * timer clocks reloads and jams. endOfGame turns the totals into bonuses, results and stored
 * lifetime figures. GameActive is 2 from Play until the menu returns, and the pistol's settings
 * are put back on Stop, Retry or deactivation.
 */
#include "fof_game_all.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game_keys.hpp"
#include "game_texts.hpp"
#include "platform/core/stage.hpp"
#include "screens/screen_settings.hpp"

namespace tarvels::games {

namespace {
namespace TE = platform::TouchEvents;
using platform::MovieClip;

// These durations are in seconds, while updateGameInterval and nowMs() work in other terms:
// nowMs() gives milliseconds and has to be divided by 1000 before it is compared with kFastReload
// or kFastJam.
constexpr double kSlide = 0.5;
constexpr double kCardIn = 0.1, kCardOut = 0.3, kShotCardOut = 0.25, kGlassAfter = 0.3;
constexpr double kFirstCard = 2, kPeacefulWindow = 1, kDangerWindow = 1.5, kVoiceAfter = 0.5;
constexpr double kFastReload = 1.75, kFastJam = 0.75;
constexpr int kMinChallenges = 3, kMaxChallenges = 999, kDefaultChallenges = 10;
// Lifetime totals beyond this are no totals a person played.
constexpr double kLifetimeBound = 1e12;

// Entry i is the delay name for checkForBonus(i). resetMainMenu cancels by these same names, so a
// bonus step scheduled under another name would outlive a reset.
const char* const kBonusSteps[] = {"checkForBonus01", "checkForBonus02", "checkForBonus03", "checkForBonus04",
                                   "checkForBonus05"};
// The run's steps a reset cancels; a reload or jam voice, a shot card's exit,
// the overlay's return and the calibration cycle are left to run.
const char* const kRunSteps[] = {"queUpTarget",          "bringOutTarget",         "getReactionStartTime",
                                 "playGlassBreakSFX",    "playReadyVoiceSFX",      "playGameOverSound",
                                 "playGameOverVoiceSFX", "updateScoreboardReadouts", "updateQuickResultsReadout",
                                 "updateLifetimeResultsReadout"};

std::string str(std::string_view s) { return std::string(s); }
}  // namespace

void registerFoFGameAll(screens::CompanionRegistry& registry) {
  registry.addCompanion(FoFGameAll::kClassName, gameClassOf<FoFGameAll>());
}

FoFGameAll::FoFGameAll(platform::Runtime& rt) : ShootDontShootGameBase(rt, kClassName) {
  bar_ = part<MovieClip>("FoF_Main_Controls");
  btnSoundAdj_ = bar_->part<MovieClip>("FoF_Btn_SoundAdj_All");
  btnPlay_ = bar_->part<MovieClip>("FoF_Btn_Play_All");
  btnStop_ = bar_->part<MovieClip>("FoF_Btn_Stop_All");
  btnVoice_ = bar_->part<MovieClip>("FoF_Btn_Voice_All");
  btnCount_ = bar_->part<MovieClip>("FoF_Btn_ChallengeCount_All");
  countField_ = btnCount_->part<platform::TextField>("challengeCountReadout_txt");
  rules_ = part<MovieClip>("FoF_Screen_Rules");
  difficulty_ = part<MovieClip>("FoF_Screen_Difficulty");
  scoreboard_ = part<MovieClip>("FoF_Screen_Scoreboard");
  results_ = part<MovieClip>("FoF_Card_QuickResults");
  lifetimeCard_ = part<MovieClip>("FoF_Card_LifeTime_Scores_All");
  dangerCard_ = part<MovieClip>("FoF_Danger_Card_All");
  peacefulCard_ = part<MovieClip>("FoF_Peacefull_Card_All");
  for (int i = 0; i < 5; ++i) bonusCards_[i] = part<MovieClip>("FoF_Bonus_0" + std::to_string(i + 1));
  // The calibrator borrows the bar through these two callbacks: prepare locks out Play while its
  // board is open, and restore comes back through resetMainMenu.
  CalibratorHostRow row{.openOffset = CalibratorHostRow::OpenOffset::HalfWidths,
                        .closeEvenWhenClosed = false,
                        .prepare = [this] { mainMenuInSoundDelayMode(); },
                        .restore = [this] { resetMainMenu(); }};
  calibrator_ = std::make_unique<AudioDelayCalibrator>(*this, part<MovieClip>("QD_Adj_Board_All"), bar_, row);
}

FoFGameAll::~FoFGameAll() = default;

// The slot is looked up on each call and the result is a borrowed pointer. It is null when the
// slot is empty or holds some other kind of clip, so callers test it and the game can run without
// a pistol.
weapons::WeaponClip* FoFGameAll::pistol() const {
  return dynamic_cast<weapons::WeaponClip*>(slot(kPistolSlot).get());
}

// ---------------------------------------------------------------- set-up

void FoFGameAll::onSetUp() {
  sounds().create({"ReadyBeep", "ReadyVoice", "GoBeep", "FireVoice", "Freeze", "FreezeVoice", "GlassShatter",
                   "ReloadVoice", "JamVoice", "GameOver", "GameOverVoice", "Achievement", "HYB_Erase_Sound"});
  GameActive = 1;
  // The resting position is recorded before anything moves the scene;
  // tweenGameAllBackToInitialLocation returns to it after the count has been typed.
  gameMenuStageY = y;
  // Where the scene goes while the count is edited. With a stage 900 high and a scene 300 high
  // this is 450 - 200 = 250.
  gameMenuStageTextFocusY = runtime().stage->stageHeight / 2.0 - height() / 1.5;

  rules_->mouseEnabled = false;
  rules_->mouseChildren = false;
  // Both screens start transparent at the hidden height, so the first screenIn has a distance to
  // slide and something to fade.
  for (auto* s : {&difficulty_, &scoreboard_}) {
    (*s)->visible = false;
    (*s)->alpha = 0;
    (*s)->y = panelsHiddenY;
  }
  scoreboard_->mouseEnabled = false;
  scoreboard_->mouseChildren = false;
  // The results card moves sideways, unlike the screens, so its height is fixed here once and only
  // x and alpha are tweened later.
  results_->visible = false;
  results_->alpha = 0;
  results_->y = panelsVisibleY;
  results_->x = scoreboard_->x;
  lifetimeCard_->visible = false;
  lifetimeCard_->alpha = 0;
  lifetimeCard_->y = ltResultsPanelHiddenY;
  for (auto* c : {&dangerCard_, &peacefulCard_}) {
    (*c)->visible = false;
    (*c)->alpha = 0;
    (*c)->mouseEnabled = false;
    (*c)->mouseChildren = false;
  }
  for (auto& b : bonusCards_) {
    b->visible = false;
    b->alpha = 0;
    b->mouseEnabled = false;
    b->mouseChildren = false;
  }

  // Digits only and at most three of them keep the typed text within what atoi can read and at or
  // below kMaxChallenges; the lower bound is applied when Play is tapped.
  countField_->restrict = "0-9";
  countField_->maxChars = 3;

  calibrator_->setUp();
  // A stored count outside what Play accepts reads as none.
  numberOfChallenges = static_cast<int>(readInt(keys::kChallengeCount, kDefaultChallenges, kMinChallenges,
                                                kMaxChallenges));
  countField_->setText(std::to_string(numberOfChallenges));
  // 2 means voice cues on and 1 means off; with nothing stored they are on.
  playVoiceQues = static_cast<int>(readInt(keys::kVoiceCues, 2, 1, 2));
  checkSoundStatus();

  // The timer has to exist before startWith starts it. The resetMainMenu call below stops it, so
  // the pistol is not polled while the menu shows.
  reloadAndJamTimer = scope_.every(updateGameInterval, 0, "keepTrackOfReloadsAndJams",
                                   [this] { keepTrackOfReloadsAndJams(); });
  resetMainMenu();

  listen(btnSoundAdj_, TE::TOUCH_TAP, "clickToLoadAdjMenu", [this] { calibrator_->clickToLoadAdjMenu(); });
  listen(btnPlay_, TE::TOUCH_TAP, "clickToBringUpDifficultyMenu", [this] { clickToBringUpDifficultyMenu(); });
  listen(btnStop_, TE::TOUCH_TAP, "clickToStopGame", [this] { clickToStopGame(); });
  listen(btnVoice_, TE::TOUCH_TAP, "fl_toggleSoundOnAndOff", [this] { fl_toggleSoundOnAndOff(); });
  listen(btnCount_, TE::TOUCH_BEGIN, "tweenUpChallengeInputBox", [this] { tweenUpChallengeInputBox(); });
  listen(countField_, platform::TextField::FOCUS_IN, "userInputingChallengerNumber",
         [this] { userInputingChallengerNumber(); });
  listen(countField_, platform::TextField::FOCUS_OUT, "userNotInteractingWithChallngerNumber",
         [this] { userNotInteractingWithChallngerNumber(); });
  // Closing the soft keyboard need not take the focus from the field, so it is listened for
  // separately from FOCUS_OUT.
  if (auto* d = device())
    scope_.listen(*d, platform::DeviceEvents::SOFT_KEYBOARD_DEACTIVATE, "userNotInteractingWithChallngerSoftKeyboard",
                  [this] { userNotInteractingWithChallngerSoftKeyboard(); });
  listen(difficulty_->part("FoF_Btn_Hard_All"), TE::TOUCH_TAP, "clickToSelectHard", [this] { startAHardGame(); });
  listen(difficulty_->part("FoF_Btn_Med_All"), TE::TOUCH_TAP, "clickToSelectMed", [this] { startAMediumGame(); });
  listen(difficulty_->part("FoF_Btn_Easy_All"), TE::TOUCH_TAP, "clickToSelectEasy", [this] { startAnEasyGame(); });
  listen(results_->part("FoF_Btn_Retry"), TE::TOUCH_TAP, "clickToReplayWithPresetSettings",
         [this] { clickToReplayWithPresetSettings(); });
  listen(results_->part("FoF_Btn_Scores"), TE::TOUCH_TAP, "clickToViewLifetimeScores",
         [this] { clickToViewLifetimeScores(); });
  // Clearing needs a two second hold. Lifting the finger or sliding off the button both count as
  // letting go, hence three event types for one handler.
  auto clear = lifetimeCard_->part("FoF_Btn_Clear_LT_Scores");
  listen(clear, TE::TOUCH_BEGIN, "clickAndHoldToClearLTScores", [this] { clickAndHoldToClearLTScores(); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT, TE::TOUCH_ROLL_OUT})
    listen(clear, type, "userNoLongerHoldingDownClearButton", [this] { userNoLongerHoldingDownClearButton(); });
}

// ---------------------------------------------------------------- bar states

void FoFGameAll::setButton(const std::shared_ptr<MovieClip>& b, bool shown, bool active, bool takesTouches) {
  b->visible = shown;
  b->gotoAndStop(str(active ? texts::kActive : texts::kInactive));
  b->mouseEnabled = takesTouches;
  b->mouseChildren = takesTouches;
}

// Menu enables all but Stop and hides the voice button. Game hides the sound adjustment and Play,
// and leaves the count visible but locked. Calibration keeps only the sound adjustment live.
// GameActive is 2 for Game alone, and the run's steps test that value before they act.
void FoFGameAll::setBar(BarState s) {
  const bool menu = s == BarState::Menu, game = s == BarState::Game;
  setButton(btnSoundAdj_, !game, !game, !game);
  setButton(btnPlay_, !game, menu, menu);
  btnVoice_->visible = game;
  btnVoice_->mouseEnabled = btnVoice_->mouseChildren = game;
  setButton(btnStop_, true, game, game);
  setButton(btnCount_, true, menu, menu);
  countField_->mouseEnabled = menu;
  GameActive = game ? 2 : 1;
}

void FoFGameAll::mainMenuInSoundDelayMode() { setBar(BarState::Calibration); }

// Resets the flags, clocks and bonus slots of a run, where clearAllVariables resets its counters
// and readouts; a new run needs both. Clearing ended_ is what lets endOfGame work again.
void FoFGameAll::mainMenuInGameMode() {
  setBar(BarState::Game);
  numberOfActiveChallenges = numberOfChallenges;
  reactionTotal = reloadTotal = jamTotal = allScoresTotal = penaltyTotal = bonusTotal = allScoresAvg = 0;
  bonusTotals = {};
  fireWhenNeeded = fireInError = reloadCounterStarted = jamCounterStarted = realoadingBecauseBulletCountZero = false;
  reactionStartTime = reloadStartTime = reloadEndTime = jamStartTime = jamEndTime = 0;
  ended_ = false;
}

void FoFGameAll::resetMainMenu() {
  // An open board is stored and closed first; its closing brings the menu back.
  if (calibrator_->userAdjustingDelay) {
    calibrator_->saveAndCloseAudioDelay();
    return;
  }
  // Pending steps are cancelled before the cards and screens are sent away; a queUpTarget left
  // waiting could otherwise close a window, or add a penalty, in the next run.
  for (const char* step : kRunSteps) cancel(step);
  for (const char* step : kBonusSteps) cancel(step);
  setBar(BarState::Menu);
  cardOut(dangerCard_);
  cardOut(peacefulCard_);
  screenOut(difficulty_);
  screenOut(scoreboard_);
  lifetimeOut();
  resultsOut();
  screenIn(rules_);
  if (reloadAndJamTimer) reloadAndJamTimer->stop();
  // The tween is killed first because a bonus card still sliding in would go on raising its alpha
  // after it had been set to 0.
  for (auto& b : bonusCards_) {
    tweens().killTweensOf(b.get());
    b->visible = false;
    b->alpha = 0;
  }
}

void FoFGameAll::companionHidden() {
  // A hidden game is silent: an open board is stored and closed, and the
  // pistol is no longer watched.
  if (calibrator_->userAdjustingDelay) calibrator_->saveAndCloseAudioDelay();
  // Without this the timer would go on opening reload and jam clocks, and asking for their voice
  // cues, while the game is out of sight.
  if (reloadAndJamTimer) reloadAndJamTimer->stop();
}

// ---------------------------------------------------------------- movements

void FoFGameAll::screenIn(const std::shared_ptr<MovieClip>& s) {
  s->visible = true;
  tweens().to(s, kSlide, {{"y", panelsVisibleY}, {"alpha", 1}});
}

// The clip stays visible until the tween completes, so that the slide can be seen. The callback
// holds its own shared pointer, which keeps the clip alive until then.
void FoFGameAll::screenOut(const std::shared_ptr<MovieClip>& s) {
  platform::TweenOptions o;
  o.onComplete = [s] { s->visible = false; };
  tweens().to(s, kSlide, {{"y", panelsHiddenY}, {"alpha", 0}}, o);
}

void FoFGameAll::resultsIn() {
  results_->visible = true;
  tweens().to(results_, kSlide, {{"x", side(bar_->width())}, {"alpha", 1}});
}

void FoFGameAll::resultsOut() {
  platform::TweenOptions o;
  o.onComplete = [this] { results_->visible = false; };
  tweens().to(results_, kSlide, {{"x", rules_->x}, {"alpha", 0}}, o);
}

void FoFGameAll::lifetimeIn() {
  lifetimeCard_->visible = true;
  // Only y and alpha are tweened for this card, so x is placed at once, while the card is still at
  // its hidden height or on its way out.
  lifetimeCard_->x = side(bar_->width() / 2);
  tweens().to(lifetimeCard_, kSlide, {{"y", ltResultsPanelVisibleY}, {"alpha", 1}});
}

void FoFGameAll::lifetimeOut() {
  platform::TweenOptions o;
  o.onComplete = [this] { lifetimeCard_->visible = false; };
  tweens().to(lifetimeCard_, kSlide, {{"y", ltResultsPanelHiddenY}, {"alpha", 0}}, o);
}

void FoFGameAll::cardIn(const std::shared_ptr<MovieClip>& card) {
  card->visible = true;
  // The two cards are reused for every challenge, so the damage left showing by an earlier shot is
  // hidden before the card appears again.
  card->part("FoF_Card_Damage")->visible = false;
  tweens().to(card, kCardIn, {{"x", side(bar_->width() / 2 + card->width() / 2)}, {"alpha", 1}});
}

void FoFGameAll::cardOut(const std::shared_ptr<MovieClip>& card) {
  platform::TweenOptions o;
  o.onComplete = [card] { card->visible = false; };
  tweens().to(card, kCardOut, {{"x", bar_->x}, {"alpha", 0}}, o);
}

// Shows the damage at once and lets the card stand for 0.25 seconds before it leaves. The exit
// runs under its own name, which is not among kRunSteps, so a reset does not leave the card
// behind.
void FoFGameAll::shotCard(const std::shared_ptr<MovieClip>& card, const std::string& exitName) {
  card->part("FoF_Card_Damage")->visible = true;
  after(kShotCardOut, exitName, [this, card] { cardOut(card); });
  after(kGlassAfter, "playGlassBreakSFX", [this] { playCue("GlassShatter"); });
}

// ---------------------------------------------------------------- menus

void FoFGameAll::clickToBringUpDifficultyMenu() {
  screenIn(difficulty_);
  screenOut(rules_);
  // The snapshot has to be taken here, before a difficulty is chosen, because startWith overwrites
  // these settings on the pistol.
  updateCurrentAmmoAndJamSettings();
  clearAllVariables();
  // The field takes three digits; an empty one or a count below 3 plays 3.
  int typed = countField_->text().empty() ? 0 : std::atoi(countField_->text().c_str());
  numberOfChallenges = std::clamp(typed, kMinChallenges, kMaxChallenges);
  if (numberOfChallenges != typed) countField_->setText(std::to_string(numberOfChallenges));
  writeInt(keys::kChallengeCount, numberOfChallenges);
  // This comes after the count is settled, since it copies numberOfChallenges into the countdown.
  // From here GameActive is 2, so Stop already works while the difficulty screen is up.
  mainMenuInGameMode();
}

// GameActive stays 2 after the last challenge, so Stop also leads from the results back to the
// menu and restores the pistol.
void FoFGameAll::clickToStopGame() {
  if (GameActive != 2) return;
  resetMainMenu();
  revertStageAmmoAndJamSettings();
}

// Runs the last difficulty again with the same count. No new snapshot is taken: the earlier one
// still holds the user's settings, and taking one after a preset had been applied would record the
// preset instead. The rules screen is sent out because resetMainMenu has just brought it in.
void FoFGameAll::clickToReplayWithPresetSettings() {
  resetMainMenu();
  revertStageAmmoAndJamSettings();
  clearAllVariables();
  screenOut(rules_);
  mainMenuInGameMode();
  if (gameDifficulty == texts::kHard)
    startAHardGame();
  else if (gameDifficulty == texts::kMedium)
    startAMediumGame();
  else if (gameDifficulty == texts::kEasy)
    startAnEasyGame();
}

void FoFGameAll::clickToViewLifetimeScores() { lifetimeIn(); }

void FoFGameAll::fl_toggleSoundOnAndOff() {
  playVoiceQues = playVoiceQues == 1 ? 2 : 1;
  checkSoundStatus();
}

void FoFGameAll::checkSoundStatus() {
  btnVoice_->gotoAndStop(str(playVoiceQues == 1 ? texts::kInactive : texts::kActive));
  writeInt(keys::kVoiceCues, playVoiceQues == 1 ? 1 : 2);
}

// Moves the whole scene, not just the field, then makes the field editable and gives it focus. The
// device and the stage may each be absent, in which case that step is skipped.
void FoFGameAll::tweenUpChallengeInputBox() {
  tweens().to(self(), kSlide, {{"y", gameMenuStageTextFocusY}});
  countField_->input = true;
  if (auto* d = device()) d->requestSoftKeyboard();
  if (auto* st = stage()) st->setFocus(countField_);
}

void FoFGameAll::userInputingChallengerNumber() {
  tweens().to(self(), kSlide, {{"y", gameMenuStageTextFocusY}});
  // Selecting the whole text lets the first digit typed replace the old count instead of being
  // added to it, which matters with room for three digits only.
  after(0.05, "selectChallengeCountText", [this] { countField_->selectAll(); });
}

void FoFGameAll::userNotInteractingWithChallngerNumber() {
  after(0.35, "tweenGameAllBackToInitialLocation", [this] { tweenGameAllBackToInitialLocation(); });
  // What is stored is the count in force; a typed one counts from Play.
  writeInt(keys::kChallengeCount, numberOfChallenges);
}

void FoFGameAll::userNotInteractingWithChallngerSoftKeyboard() {
  after(0.35, "tweenGameAllBackToInitialLocation", [this] { tweenGameAllBackToInitialLocation(); });
  // The focus is dropped only if the count field holds it, so that another field's focus is not
  // disturbed.
  if (auto* st = stage(); st && st->focus() == countField_) st->setFocus(nullptr);
}

// Both the loss of focus and the closing of the keyboard lead here, so a scene already in place is
// left alone.
void FoFGameAll::tweenGameAllBackToInitialLocation() {
  if (y != gameMenuStageY) tweens().to(self(), kSlide, {{"y", gameMenuStageY}});
}

void FoFGameAll::clickAndHoldToClearLTScores() {
  userClearingScores = true;
  after(2, "checkToSeeIfStillHeldDown", [this] { checkToSeeIfStillHeldDown(); });
}

// The flag and the pending check are both withdrawn, so a new press starts its two seconds from
// zero.
void FoFGameAll::userNoLongerHoldingDownClearButton() {
  userClearingScores = false;
  cancel("checkToSeeIfStillHeldDown");
}

void FoFGameAll::checkToSeeIfStillHeldDown() {
  if (userClearingScores) clearAllLTScoresAndResetText();
}

// The totals are cleared in memory, in the store and on the card. The store matters most:
// updateLifetimeResultsReadout reads its starting values from there, so clearing only the member
// would bring the old totals back after the next game.
void FoFGameAll::clearAllLTScoresAndResetText() {
  playCue("HYB_Erase_Sound");
  lifetime = {};
  if (auto* h = host())
    for (auto key : keys::kLifetime) h->store().setNumber(key, 0);
  flush();
  for (const char* f : {"ltHitPercentageReadout_txt", "ltFailPercentageReadout_txt", "ltGameCountReadout_txt",
                        "ltBonusPGReadout_txt", "ltPenaltyPGReadout_txt", "ltScoreAvgReadout_txt",
                        "ltReactAvgReadout_txt", "ltReloadAvgReadout_txt", "ltJamAvgReadout_txt"})
    setText(lifetimeCard_, f, str(texts::kZero));
}

void FoFGameAll::stage_deactivateSaveAndKillSound() {
  // Read before resetMainMenu, which sets GameActive to 1; asked afterwards, the test would fail
  // and the pistol would keep the preset.
  bool inGame = GameActive == 2;
  resetMainMenu();
  if (inGame) revertStageAmmoAndJamSettings();
  calibrator_->stage_deactivateSaveAndKillSound();
}

// ---------------------------------------------------------------- the run

void FoFGameAll::startAHardGame() { startWith({true, 7, false, 7, 6.0, 0.4, 2.25, texts::kHard}); }
void FoFGameAll::startAMediumGame() { startWith({false, 7, true, 7, 30.0, 1.5, 4, texts::kMedium}); }
// Easy passes no jam frequency, so startWith leaves the pistol's own value alone. With 100000
// rounds the magazine hardly runs empty, and the waits between cards run from 2 to 5 seconds.
void FoFGameAll::startAnEasyGame() {
  startWith({false, 100000, true, 100000, std::nullopt, 2, 5, texts::kEasy});
}

void FoFGameAll::startWith(const Preset& p) {
  if (auto* gun = pistol()) {
    gun->simulateJams = p.simulateJams;
    gun->magazineCapacity = p.magazineCapacity;
    gun->autoReload = p.autoReload;
    gun->bulletCount = p.bulletCount;
    if (p.jamFrequency) gun->jamFrequency = *p.jamFrequency;
  }
  minWaitTime = p.minWait;
  maxWaitTime = p.maxWait;
  gameDifficulty = str(p.difficulty);
  tweenUpScoreboardScreen();
  screenOut(difficulty_);
  // Polling begins after the preset has filled the pistol, so one that had been shot empty before
  // the game does not open a reload clock at the start.
  reloadAndJamTimer->start();
}

void FoFGameAll::tweenUpScoreboardScreen() {
  playCue("ReadyBeep");
  voice(kVoiceAfter, "playReadyVoiceSFX", "ReadyVoice");
  // queUpTarget adds its own random wait, so on Hard the first card comes 2 + 0.4 to 2 + 2.25
  // seconds after this point.
  after(kFirstCard, "queUpTarget", [this] { queUpTarget(); });
  screenIn(scoreboard_);
}

// The voice setting is tested when the cue is requested, not when its delay ends. A delay of 0 or
// less plays at once and leaves nothing to cancel.
void FoFGameAll::voice(double seconds, const std::string& operation, const std::string& sound) {
  if (!voiceOn()) return;
  if (seconds <= 0)
    playCue(sound);
  else
    after(seconds, operation, [this, sound] { playCue(sound); });
}

void FoFGameAll::updateCurrentAmmoAndJamSettings() {
  auto* gun = pistol();
  if (!gun) return;
  snapshot = Snapshot{gun->simulateJams, gun->magazineCapacity, gun->autoReload, gun->bulletCount, gun->jamFrequency};
}

// Puts back the settings but not the recorded bullet count, which is only capped. The snapshot is
// kept afterwards, so Retry and a later Stop can use it again.
void FoFGameAll::revertStageAmmoAndJamSettings() {
  auto* gun = pistol();
  if (!gun || !snapshot) return;
  gun->simulateJams = snapshot->simulateJams;
  gun->magazineCapacity = snapshot->magazineCapacity;
  gun->autoReload = snapshot->autoReload;
  gun->jamFrequency = snapshot->jamFrequency;
  // The rounds in the pistol are the user's; a seated magazine holds no more
  // than the restored capacity, with one more in the chamber.
  const bool seated = gun->magazineInGun && !gun->magazineIsAnimating;
  // For example, after Easy with a restored capacity of 15 and a round chambered, a count near
  // 100000 drops to 16. With the magazine out or still moving the count is left as it is.
  const double limit = gun->magazineCapacity + (screens::roundChambered(*gun) ? 1 : 0);
  if (seated && gun->bulletCount > limit) gun->bulletCount = limit;
}

// Zeroes the counters and then redraws both readouts from them. Since the totals are all 0, the
// average shown is 0 whichever challenge count is in force.
void FoFGameAll::clearAllVariables() {
  numberOfReloads = numberOfJams = 0;
  reactionTotal = reloadTotal = reloadTimeSpent = jamTotal = penaltyTotal = bonusTotal = 0;
  hitTotal = missFireTotal = fireTargetsShownTotal = freezeTargetsShownTotal = 0;
  updateScoreboardReadouts();
  updateQuickResultsReadout();
}

// Closes the window of the last card and schedules the next one. It is reached when a window runs
// out, with that card's flag still set, or from traceTimerResults, which has already cleared the
// flag so that nothing is charged twice.
void FoFGameAll::queUpTarget() {
  // A clock start still pending belongs to the window that closes here.
  cancel("getReactionStartTime");
  // Still set here means that no shot came in time: the danger card costs 2 penalty points and
  // adds no reaction time.
  if (fireWhenNeeded) {
    penaltyTotal += 2;
    cardOut(dangerCard_);
    updateScoreboardReadouts();
  }
  // Holding fire on a peaceful card earns 0.1, but only once the summed times exceed 0.1.
  if (fireInError) {
    cardOut(peacefulCard_);
    if (allScoresTotal > 0.1) {
      bonusTotal = roundTo(bonusTotal + 0.1, 2);
      updateScoreboardReadouts();
    }
  }
  if (numberOfActiveChallenges > 0 && GameActive == 2) {
    fireWhenNeeded = fireInError = false;
    // A draw of 0 gives the longest wait and one near 1 the shortest. On Hard a draw of 0.5 gives
    // 0.5 * (0.4 - 2.25) + 2.25 = 1.325 seconds.
    randomDelayTimeBeforeTarget = random().next() * (minWaitTime - maxWaitTime) + maxWaitTime;
    after(randomDelayTimeBeforeTarget, "bringOutTarget", [this] { bringOutTarget(); });
  }
  // The count drops when a card is shown, not when it closes, so the last card still gets its full
  // window. A run of 3 passes here with 3, 2, 1 and then 0, and only the last ends the game.
  if (numberOfActiveChallenges <= 0) endOfGame();
}

void FoFGameAll::bringOutTarget() {
  if (GameActive != 2) return;
  numberOfActiveChallenges -= 1;
  // A draw above 0.75 gives a value below 2 and so a peaceful card: 0.8 gives 1.6, while 0.5 gives
  // 4 and a danger card. With even draws about one card in four is peaceful.
  randomFireOrFreezeTarget = 8 - 8 * random().next();
  if (randomFireOrFreezeTarget < 2) {
    cardIn(peacefulCard_);
    playCue("Freeze");
    voice(0, "playFreezeVoiceSFX", "FreezeVoice");
    fireInError = true;
    after(kPeacefulWindow, "queUpTarget", [this] { queUpTarget(); });
    freezeTargetsShownTotal += 1;
  } else {
    cardIn(dangerCard_);
    playCue("GoBeep");
    voice(0, "playFireVoiceSFX", "FireVoice");
    after(kDangerWindow, "queUpTarget", [this] { queUpTarget(); });
    // The reaction clock starts later by the calibrated delay. Until then neither flag is set, so
    // a shot scores nothing. The window is not extended: with a delay of 0.2 there are 1.3 of the
    // 1.5 seconds left to shoot.
    const double delay = calibrator_->delayTimeVariableForReactionTimer;
    if (delay <= 0)
      getReactionStartTime();
    else
      after(delay, "getReactionStartTime", [this] { getReactionStartTime(); });
    fireTargetsShownTotal += 1;
  }
}

// The start time and the flag are set together because traceTimerResults trusts reactionStartTime
// whenever fireWhenNeeded is true. This time is in milliseconds, unlike the reload and jam clocks.
void FoFGameAll::getReactionStartTime() {
  reactionStartTime = nowMs();
  fireWhenNeeded = true;
}

// Scores one shot against the open card. On a danger card the elapsed time is added, so 640 ms
// becomes 0.64; on a peaceful card it costs 2 penalty points. With no card open it returns without
// touching the schedule.
void FoFGameAll::traceTimerResults() {
  if (fireWhenNeeded) {
    shotCard(dangerCard_, "tweenDownDangerCard");
    reactionTime = (nowMs() - reactionStartTime) / 1000;
    fireWhenNeeded = false;
    reactionTotal += reactionTime;
    updateScoreboardReadouts();
    hitTotal += 1;
  } else if (fireInError) {
    shotCard(peacefulCard_, "tweenDownPeacefullCard");
    penaltyTotal += 2;
    updateScoreboardReadouts();
    fireInError = false;
    missFireTotal += 1;
  } else {
    return;
  }
  // The shot ends the window early. If its timeout stayed pending, it would call queUpTarget a
  // second time and cut into the next challenge.
  cancel("queUpTarget");
  queUpTarget();
}

// Compares the pistol's state with two latches on each tick, so that a reload or jam lasting many
// ticks is counted once. The times are therefore only as fine as the polling interval.
void FoFGameAll::keepTrackOfReloadsAndJams() {
  auto* gun = pistol();
  if (!gun) return;
  if ((gun->bulletCount <= 0 || !gun->magazineInGun) && !reloadCounterStarted) {
    // Taking out a magazine that still has rounds is timed and counted too, but only running empty
    // gets the voice cue and can earn the fast reload bonus.
    if (gun->bulletCount <= 0) {
      realoadingBecauseBulletCountZero = true;
      voice(kVoiceAfter, "playReloadVoiceSFX", "ReloadVoice");
    }
    reloadStartTime = nowMs() / 1000;
    numberOfReloads += 1;
    reloadCounterStarted = true;
  }
  if (gun->rifleIsJammed && !jamCounterStarted) {
    voice(kVoiceAfter, "playJammedVoiceSFX", "JamVoice");
    jamStartTime = nowMs() / 1000;
    numberOfJams += 1;
    jamCounterStarted = true;
  }
  // Rounds alone do not finish a reload; the magazine must be in the gun as well. Until both hold,
  // the clock keeps running.
  if (gun->bulletCount > 0 && gun->magazineInGun && reloadCounterStarted) getReloadEndTimer();
  if (!gun->rifleIsJammed && jamCounterStarted) getJamEndTimer();
}

// Adds the time since the clock opened to reloadTotal. A reload from empty done in 1.75 seconds or
// less puts 0.5 in bonusTotals[1], so two of them make 1.
void FoFGameAll::getReloadEndTimer(bool atEnd) {
  reloadEndTime = nowMs() / 1000;
  reloadTimeSpent = reloadEndTime - reloadStartTime;
  reloadTotal += reloadTimeSpent;
  // A clock closed by the end of the game earns nothing: that reload was not done.
  if (!atEnd && reloadTimeSpent <= kFastReload && realoadingBecauseBulletCountZero) bonusTotals[1] += 0.5;
  realoadingBecauseBulletCountZero = false;
  updateScoreboardReadouts();
  reloadCounterStarted = false;
}

void FoFGameAll::getJamEndTimer(bool atEnd) {
  jamEndTime = nowMs() / 1000;
  const double spent = jamEndTime - jamStartTime;
  jamTotal += spent;
  // Each jam cleared within 0.75 seconds adds 0.5; a jam still there when the game ends adds its
  // time only.
  if (!atEnd && spent <= kFastJam) bonusTotals[2] += 0.5;
  updateScoreboardReadouts();
  jamCounterStarted = false;
}

void FoFGameAll::endOfGame() {
  // A run ends once.
  if (ended_) return;
  ended_ = true;
  cardOut(dangerCard_);
  cardOut(peacefulCard_);
  reloadAndJamTimer->stop();
  if (auto* gun = pistol()) {
    // Clocks still open are closed before the results are worked out, so that an unfinished reload
    // from empty or a jam counts in the times.
    if (gun->bulletCount <= 0 && reloadCounterStarted) getReloadEndTimer(true);
    if (gun->rifleIsJammed && jamCounterStarted) getJamEndTimer(true);
  }
  tweenUpResultsScreen();
}

void FoFGameAll::tweenUpResultsScreen() {
  resultsIn();
  fireWhenNeeded = fireInError = false;
  const int n = numberOfChallenges;
  const bool longGame = n >= 10;
  // Slot 0 rewards a faultless run of at least 10 challenges, slot 3 its length and slot 4 its
  // difficulty; slots 1 and 2 were filled during play. A faultless Hard run of 20 gives 2 + 0.2 +
  // 1 = 3.2, on top of the bonus already earned on peaceful cards.
  bonusTotals[0] = longGame && hitTotal == fireTargetsShownTotal && missFireTotal == 0 ? roundTo(n / 10.0, 1) : 0;
  bonusTotals[3] = longGame ? n / 100.0 : 0;
  bonusTotals[4] = !longGame ? 0 : gameDifficulty == texts::kHard ? 1 : gameDifficulty == texts::kMedium ? 0.5 : 0;
  for (int i = 0; i < 5; ++i) {
    if (bonusTotals[i] <= 0) continue;
    bonusTotal += bonusTotals[i];
    setText(bonusCards_[i], "bonusRewardReadout_txt", str(texts::kBonusPrefix) + shortest(bonusTotals[i]));
  }
  bonusTotal = roundTo(bonusTotal, 2);
  // These three updates must keep their order: the first computes allScoresTotal, the second
  // derives allScoresAvg from it, and the third adds that average to the lifetime totals. A reset
  // before the third cancels it, and the run is not recorded.
  after(0.05, "updateScoreboardReadouts", [this] { updateScoreboardReadouts(); });
  after(0.125, "updateQuickResultsReadout", [this] { updateQuickResultsReadout(); });
  after(0.2, "updateLifetimeResultsReadout", [this] { updateLifetimeResultsReadout(); });
  after(0.5, "playGameOverSound", [this] {
    playCue("GameOver");
    voice(kVoiceAfter, "playGameOverVoiceSFX", "GameOverVoice");
  });
  after(2, kBonusSteps[0], [this] { checkForBonus(0); });
}

void FoFGameAll::setText(const std::shared_ptr<MovieClip>& holder, const std::string& field, const std::string& text) {
  holder->part<platform::TextField>(field)->setText(text);
}

// The sum is taken before its parts are rounded. The parts are then stored rounded, so later times
// add to the rounded value: 0.643 is kept as 0.64, and a further 0.517 makes 1.157, kept as 1.16.
void FoFGameAll::updateScoreboardReadouts() {
  allScoresTotal = roundTo(reactionTotal + reloadTotal + jamTotal, 2);
  reactionTotal = roundTo(reactionTotal, 2);
  reloadTotal = roundTo(reloadTotal, 2);
  jamTotal = roundTo(jamTotal, 2);
  setText(scoreboard_, "reactionReadout_txt", shortest(reactionTotal));
  setText(scoreboard_, "reloadReadout_txt", shortest(reloadTotal));
  setText(scoreboard_, "jamReadout_txt", shortest(jamTotal));
  setText(scoreboard_, "totalReadout_txt", shortest(allScoresTotal));
}

void FoFGameAll::updateQuickResultsReadout() {
  const std::string of(texts::kOf);
  setText(results_, "hitCountReadout_txt", std::to_string(hitTotal) + of + std::to_string(fireTargetsShownTotal));
  setText(results_, "failCountReadout_txt",
          std::to_string(missFireTotal) + of + std::to_string(freezeTargetsShownTotal));
  setText(results_, "bonusReadout_txt",
          bonusTotal > 0 ? str(texts::kBonusPrefix) + shortest(bonusTotal) : str(texts::kZero));
  setText(results_, "penaltyReadout_txt", str(texts::kPenaltyPrefix) + shortest(penaltyTotal));
  // Bonuses lower the average and penalties raise it, so less is better. A total of 8.4 with bonus
  // 1.2 and penalty 2 over 10 challenges gives 9.2 / 10 = 0.92. The divisor is at least 1 to avoid
  // dividing by zero.
  allScoresAvg = roundTo((allScoresTotal - bonusTotal + penaltyTotal) / std::max(numberOfChallenges, 1), 3);
  setText(results_, "avgPerChallengeReadout_txt", shortest(allScoresAvg));
}

void FoFGameAll::updateLifetimeResultsReadout() {
  // The order must match keys::kLifetime, because each value is added to the stored total at the
  // same index. The literal 1 counts this game.
  const std::array<double, keys::kLifetimeKeyCount> added = {
      double(fireTargetsShownTotal), double(freezeTargetsShownTotal), double(hitTotal), double(missFireTotal), 1,
      bonusTotal, penaltyTotal, allScoresAvg, reactionTotal, reloadTotal, double(numberOfReloads), jamTotal,
      double(numberOfJams)};
  for (int i = 0; i < keys::kLifetimeKeyCount; ++i) {
    // Totals read as finite numbers, counts as whole ones of 0 or more.
    const bool count = keys::kLifetimeIsCount[i];
    // Totals other than counts may be negative, since a bonus larger than the times and penalties
    // makes the average score negative.
    double v = readNumber(keys::kLifetime[i], 0, count ? 0 : -kLifetimeBound, kLifetimeBound);
    if (count && v != std::floor(v)) v = 0;
    lifetime[i] = v + added[i];
  }
  showLifetime();
  if (auto* h = host())
    for (int i = 0; i < keys::kLifetimeKeyCount; ++i) h->store().setNumber(keys::kLifetime[i], lifetime[i]);
  flush();
}

void FoFGameAll::showLifetime() {
  using namespace keys;
  const auto& lt = lifetime;
  // Both helpers give zero when there is nothing to divide by, as before the first game. Three
  // hits out of four targets read as 75 percent.
  auto percent = [](double part, double whole) {
    if (part <= 0 || whole <= 0) return str(texts::kZero) + str(texts::kPercent);
    return shortest(roundTo(part / whole * 100, 2)) + str(texts::kPercent);
  };
  auto average = [](double total, double count, int decimals) {
    return count > 0 ? shortest(roundTo(total / count, decimals)) : str(texts::kZero);
  };
  const double games = lt[kGameCount];
  setText(lifetimeCard_, "ltHitPercentageReadout_txt", percent(lt[kHits], lt[kFireTargetsShown]));
  setText(lifetimeCard_, "ltFailPercentageReadout_txt", percent(lt[kFails], lt[kFreezeTargetsShown]));
  setText(lifetimeCard_, "ltGameCountReadout_txt", shortest(games));
  setText(lifetimeCard_, "ltBonusPGReadout_txt", str(texts::kBonusPrefix) + average(lt[kBonus], games, 2));
  setText(lifetimeCard_, "ltPenaltyPGReadout_txt", str(texts::kPenaltyPrefix) + average(lt[kPenalty], games, 2));
  setText(lifetimeCard_, "ltScoreAvgReadout_txt", average(lt[kScore], games, 3));
  // Reaction time is averaged over hits, and reload and jam times over their own counts, not over
  // games, so games without a reload do not pull the figure down.
  setText(lifetimeCard_, "ltReactAvgReadout_txt", average(lt[kReact], lt[kHits], 3));
  setText(lifetimeCard_, "ltReloadAvgReadout_txt", average(lt[kReload], lt[kReloadTotal], 3));
  setText(lifetimeCard_, "ltJamAvgReadout_txt", average(lt[kJam], lt[kJamTotal], 3));
}

// Walks the five bonus slots in order, passing over empty ones at once and pausing a second after
// each card shown. With only slots 0 and 3 filled, the second card follows one second after the
// first.
void FoFGameAll::checkForBonus(int index) {
  if (GameActive != 2) return;
  if (index == 0) bonusShiftingY = bonusRewardCardY;
  auto& card = bonusCards_[index];
  card->x = bar_->x;
  auto next = [this, index] {
    if (index + 1 < 5) checkForBonus(index + 1);
  };
  if (bonusTotals[index] > 0) {
    card->y = bonusShiftingY;
    card->visible = true;
    playCue("Achievement");
    tweens().to(card, kSlide, {{"x", side(2 * card->width())}, {"alpha", 1}});
    // The next card goes directly below this one. Empty slots do not move the position, so the
    // stack has no gaps.
    bonusShiftingY += card->height();
    if (index + 1 < 5) after(1, kBonusSteps[index + 1], [this, index] { checkForBonus(index + 1); });
  } else {
    next();
  }
}

}  // namespace tarvels::games
