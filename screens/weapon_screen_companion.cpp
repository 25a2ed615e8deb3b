// The companion beside the weapon: its shown state, its button, the games it runs.
#include "weapon_screen_controller.hpp"

#include "platform/store/default_read.hpp"
#include "screen_keys.hpp"

namespace tarvels::screens {


namespace {
constexpr const char* kLiveRound = "pistol1911_Full";
}  // namespace

// ---------------------------------------------------------------- companion

bool WeaponScreenController::gameInProgress() const {
  auto* g = companion_ ? companion_->game() : nullptr;
  return g && row_.companion().kind == CompanionKind::ShootDontShootGame && g->activeFlag() == 2;
}

// A companion that is no game or no panel answers their calls with the roles' defaults.
GameRole& WeaponScreenController::game() {
  auto* g = companion_ ? companion_->game() : nullptr;
  return g ? *g : noGame_;
}

PanelRole& WeaponScreenController::panel() {
  auto* p = companion_ ? companion_->panel() : nullptr;
  return p ? *p : noPanel_;
}

void WeaponScreenController::placeCompanion(bool left) {
  // The crossbow game has no place of its own per hand and is never mirrored.
  if (!companion_ || row_.companion().kind == CompanionKind::CrossbowGame) return;
  if (auto d = companion_->display()) d->x = left ? row_.companion().xLeft : row_.companion().xRight;
  // The steady-shot game only moves: it has no side to slide to.
  if (row_.companion().kind != CompanionKind::SteadyShotGame) companion_->setLeftyFlip(left);
}

void WeaponScreenController::applyStoredCompanionState() {
  // Whether the crossbow game runs is never stored.
  if (!companion_ || row_.companion().kind == CompanionKind::CrossbowGame) return;
  int flag = static_cast<int>(platform::readInt(host_.store(), row_.companion().storeKey, keys::kShown,
                                                keys::kHidden, keys::kShown));
  companionFlag_ = flag;
  if (row_.companion().kind == CompanionKind::QuickDrawGame || row_.companion().kind == CompanionKind::SteadyShotGame) {
    if (flag == keys::kShown) {
      showQDGameAll();
      game().setActiveFlag(2);
    } else {
      game().setActiveFlag(1);
      game().slowDownAccelRate();
      hideQDGameAll();
    }
    return;
  }
  if (flag == keys::kShown)
    showQDGameAll();
  else
    hideQDGameAll();
}

void WeaponScreenController::showQDGameAll() {
  if (!companion_) return;
  auto d = companion_->display();
  switch (row_.companion().kind) {
    case CompanionKind::QuickDrawGame:
      if (d) d->visible = true;
      game().readyWeaponReadout();
      companionFlag_ = keys::kShown;
      game().setActiveFlag(2);
      break;
    case CompanionKind::SteadyShotGame:
      if (d) d->visible = true;
      companionFlag_ = keys::kShown;
      game().setActiveFlag(2);
      break;
    case CompanionKind::ShootDontShootGame:
      if (game().activeFlag() == 2) game().revertSnapshot();
      game().resetMainMenu();
      if (d) d->visible = true;
      companionFlag_ = keys::kShown;
      break;
    default:
      if (d) d->visible = true;
      companionFlag_ = keys::kShown;
      break;
  }
  host_.store().setInt(row_.companion().storeKey, keys::kShown);
  host_.flushStore();
}

void WeaponScreenController::hideQDGameAll(bool byButton) {
  if (!companion_) return;
  if (auto d = companion_->display()) d->visible = false;
  companionFlag_ = keys::kHidden;
  bool gameRan = false;
  if (row_.companion().kind == CompanionKind::QuickDrawGame || row_.companion().kind == CompanionKind::SteadyShotGame) {
    game().setActiveFlag(1);
  } else if (row_.companion().kind == CompanionKind::ShootDontShootGame) {
    gameRan = game().activeFlag() == 2;
    game().setActiveFlag(1);
    game().companionHidden();
  }
  host_.store().setInt(row_.companion().storeKey, keys::kHidden);
  host_.flushStore();
  if (byButton && gameRan) game().revertSnapshot();
}

void WeaponScreenController::clickToLaunchQD() {
  if (!companion_) return;
  bool shown = companionFlag_ == keys::kShown;
  switch (row_.companion().kind) {
    case CompanionKind::QuickDrawGame:
      if (shown) {
        companionFlag_ = keys::kHidden;
        game().setActiveFlag(1);
        game().slowDownAccelRate();
        hideQDGameAll();
        stageGun_->giveTriggerBack();
      } else {
        companionFlag_ = keys::kShown;
        game().setActiveFlag(2);
        game().speedUpAccelRate();
        showQDGameAll();
      }
      break;
    case CompanionKind::SteadyShotGame:
      if (shown) {
        companionFlag_ = keys::kHidden;
        game().setActiveFlag(1);
        game().slowDownAccelRate();
        hideQDGameAll();
      } else {
        companionFlag_ = keys::kShown;
        game().setActiveFlag(2);
        // Shown over a live round's drawing, the game arms at once (whether or not it is chambered).
        if (stageGun_->mc_ChamberRound && stageGun_->mc_ChamberRound->currentLabel() == kLiveRound)
          game().speedUpAccelRate();
        showQDGameAll();
      }
      break;
    case CompanionKind::ShootDontShootGame:
      if (shown)
        hideQDGameAll(true);
      else
        showQDGameAll();
      break;
    case CompanionKind::CrossbowGame:
      if (crossbowGameActive_ == 2) {
        crossbowGameActive_ = 1;
        stopCrossbowGame();
      } else {
        crossbowGameActive_ = 2;
        startCrossbowGame();
      }
      break;
    default:
      if (shown)
        hideQDGameAll();
      else
        showQDGameAll();
      break;
  }
}

bool WeaponScreenController::crossbowGameRunning() const {
  return row_.companion().kind == CompanionKind::CrossbowGame && crossbowGameActive_ == 2;
}

void WeaponScreenController::startCrossbowGame() {
  if (!companion_) return;
  game().setGameActive(true);
  stageGun_->setGameActive(true);
  game().startGame();
  crossbowGameActive_ = 2;
  // Dimmed and in the left column whatever the options, till the next settings pass.
  for (auto* o : {&gearSettings_, &zoomIn_Btn_, &zoomOut_Btn_, &qdGame_})
    if (*o) {
      (*o)->alpha = 0.2;
      (*o)->x = row_.buttonColumnLeft;
    }
  // A drawn, loaded bow standing side on and off safe goes straight into the game.
  if (auto bow = stageGun_->statusFacts().crossbow; bow && !bow->safetyOn && bow->profileViewShown && bow->isCocked)
    stageGun_->switchToGameView();
  game().setControlsShown(true);
  game().updateArrowDepartureParameters();
}

void WeaponScreenController::stopCrossbowGame() {
  if (!companion_) return;
  game().setGameActive(false);
  stageGun_->setGameActive(false);
  game().stopGame();
  game().clearGame();
  crossbowGameActive_ = 1;
  for (auto* o : {&qdGame_, &gearSettings_, &zoomIn_Btn_, &zoomOut_Btn_})
    if (*o) {
      if (settings_.dimGear == keys::kOff) (*o)->alpha = 1;
      if (settings_.leftyFlip == keys::kOff) (*o)->x = row_.buttonColumnRight;
    }
  // The bow in the game's scene comes back in its top view.
  if (auto d = companion_->display(); d && d->visible) game().switchToBowTopView();
  game().setControlsShown(false);
  game().updateArrowDepartureParameters();
}

}  // namespace tarvels::screens
