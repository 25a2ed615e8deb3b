// What the weapon shows and starts with: its ammunition, start action and status icons.
#include "weapon_screen_controller.hpp"

#include "screen_keys.hpp"

namespace tarvels::screens {

using platform::MovieClip;

void WeaponScreenController::applyAmmunition() {
  auto& gun = *stageGun_;
  int v = settings_.option(Option::UnlimitedAmmo);
  switch (row_.ammo) {
    case AmmoPolicy::Magazine:
    case AmmoPolicy::MagazineRefillWhileLoaded:
    case AmmoPolicy::PanelMagazine:
      // The panel's magazine swap reads the clip's flag to give the screen's capacity.
      if (v == keys::kOn || v == keys::kOff) gun.unlimitedAmmo = v == keys::kOn;
      applyMagazineAmmunition(gun, row_, v, companion_ ? companion_->extendedMagEquiped() : 0);
      break;
    case AmmoPolicy::ClipFlag:
    case AmmoPolicy::ClipFlagLiveRounds:
      if (v != keys::kOn && v != keys::kOff) break;
      gun.unlimitedAmmo = v == keys::kOn;
      if (v == keys::kOn && row_.ammo == AmmoPolicy::ClipFlagLiveRounds) gun.makeChamberedRoundsLive();
      break;
    case AmmoPolicy::FoldingStock: {
      // A turning stock is left to finish: nothing is asked of it until it rests.
      auto f = gun.statusFacts();
      if (!f.shotgun || f.shotgun->stockIsAnimating) break;
      if (v == keys::kOff && !f.stockFolded) gun.foldStock();
      if (v == keys::kOn) {
        if (f.stockFolded)
          gun.unfoldStock();
        else
          gun.prepShellForUA();
      }
      break;
    }
    case AmmoPolicy::Belt:
      applyBeltAmmunition(gun, row_, v);
      break;
    case AmmoPolicy::None:
      break;
  }
}

// ---------------------------------------------------------------- start action

void WeaponScreenController::unloadMagOnStart() {
  if (!canExecuteFunctions_ || !stageGun_) return;
  auto& gun = *stageGun_;
  gun.autoReload = false;
  gun.bulletCount = 0;
  gun.unloadMagazine();
  later(1.0, "resetAutoReloadValue", [this] { resetAutoReloadValue(); });
  if (row_.start == StartAction::M249) {
    // With auto reload off the box stays down, and the cover swings open over
    // the empty tray; the chamber round waits for the restore.
    gun.flipOpenReceiverCover();
    return;
  }
  if (row_.start == StartAction::OpenBolt) {
    // The bolt opens instead: the chamber round keeps its frame.
    gun.openBoltAtStart();
    later(0.5, "pullBackBoltAtStart", [this] { stageGun_->pullBackBoltAtStart(); });
    return;
  }
  gun.stageChamberRoundForStart();
}

void WeaponScreenController::resetAutoReloadValue() {
  if (!canExecuteFunctions_ || !stageGun_) return;
  UpdateCheckboxes();
  auto& gun = *stageGun_;
  // A magazine seated (or a round chambered) in the first second keeps its rounds.
  bool chambered = roundChambered(gun);
  if (!gun.magazineInGun && !chambered) gun.bulletCount = 0;
  if (!chambered) gun.roundHasEjected = true;
  // An opened bolt's round waits below the chamber (the belt-fed guns': above
  // it, in the feed tray), unless the clip counts it there; its frame stays.
  if ((row_.start == StartAction::OpenBolt || row_.start == StartAction::M249) && !chambered && gun.mc_ChamberRound)
    gun.mc_ChamberRound->y = gun.stagingBulletY;
}

// ---------------------------------------------------------------- status icons

std::optional<DerringerView> WeaponScreenController::derringerView() const {
  if (!stageGun_) return std::nullopt;
  return stageGun_->statusFacts().derringer;
}

void WeaponScreenController::runStatusRule() {
  if (!stageGun_ || !warningSymbols_) return;
  bool unlimited = settings_.option(Option::UnlimitedAmmo) == keys::kOn;
  IconStates icons;
  switch (row_.status) {
    case StatusRule::Revolver: {
      auto v = stageGun_->statusFacts().revolver;
      if (!v) return;
      icons = revolverStatus(*v, unlimited);
      break;
    }
    case StatusRule::Derringer: {
      auto v = derringerView();
      if (!v) return;
      icons = derringerStatus(*v, unlimited);
      break;
    }
    case StatusRule::M700: {
      auto v = stageGun_->statusFacts().boltAction;
      if (!v) return;
      icons = boltActionStatus(*stageGun_, *v, unlimited);
      break;
    }
    case StatusRule::Shotgun: {
      auto v = stageGun_->statusFacts().shotgun;
      if (!v) return;
      icons = shotgunStatus(*v, unlimited);
      break;
    }
    case StatusRule::Grenade: {
      auto v = stageGun_->statusFacts().grenade;
      if (!v) return;
      icons = grenadeStatus(*v);
      break;
    }
    case StatusRule::C4: {
      auto v = stageGun_->statusFacts().c4;
      if (!v) return;
      icons = c4Status(*v);
      break;
    }
    case StatusRule::M249: {
      auto v = stageGun_->statusFacts().beltFed;
      if (!v) return;
      icons = beltFedStatus(*stageGun_, *v, unlimited);
      // With the option off the gauge keeps its last pose.
      if (settings_.option(Option::SimulateOverheat) == keys::kOn) poseHeatGauge(v->heatCounter);
      break;
    }
    case StatusRule::Rpg7: {
      auto v = stageGun_->statusFacts().rpg7;
      if (!v) return;
      icons = rpg7Status(*v);
      break;
    }
    case StatusRule::Crossbow: {
      auto v = stageGun_->statusFacts().crossbow;
      if (!v) return;
      icons = crossbowStatus(*v);
      break;
    }
    case StatusRule::M134: {
      auto v = stageGun_->statusFacts().m134;
      if (!v) return;
      icons = m134Status(*v, stageGun_->bulletCount, unlimited);
      poseHeatGauge(glowGauge(v->glowAlpha, settings_.option(Option::SimulateOverheat) == keys::kOn));
      break;
    }
    default:
      icons = pistolStatus(*stageGun_, row_.status, unlimited);
      break;
  }
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const auto& st = icons[i];
    if (!st.frame && !st.text && !st.visible) continue;
    auto icon = std::dynamic_pointer_cast<MovieClip>(
        warningSymbols_->getChildByName("warningSymbol0" + std::to_string(i + 1)));
    if (!icon) continue;
    if (st.visible) icon->visible = *st.visible;
    if (st.frame && icon->currentFrame() != *st.frame) icon->gotoAndStop(*st.frame);
    if (st.text)
      if (auto t = std::dynamic_pointer_cast<platform::TextField>(icon->getChildByName("bulletCount_txt"));
          t && t->text() != *st.text)
        t->setText(*st.text);
  }
  // The unlimited option follows the stock, turned by the screen or by its own knob.
  if (row_.ammo == AmmoPolicy::FoldingStock) followStock();
}

void WeaponScreenController::poseHeatGauge(double heat) { poseHeatGauge(heatGauge(heat)); }

void WeaponScreenController::poseHeatGauge(const HeatGaugePose& pose) {
  for (const auto* needle : {&gaugeNeedleYellow_, &gaugeNeedleGray_})
    if (*needle) (*needle)->setRotation(pose.needleRotation);
  for (const auto* yellow : {&gaugeNeedleYellow_, &gaugeFaceYellow_})
    if (*yellow) (*yellow)->alpha = pose.yellowAlpha;
}

void WeaponScreenController::followStock() {
  auto f = stageGun_ ? stageGun_->statusFacts() : weapons::StatusFacts{};
  if (!f.shotgun) return;
  // During a turn the stock counts as where it is heading, so a Save then
  // stores the state the user asked for and the next visit keeps it.
  bool unfolded = f.shotgun->stockIsAnimating ? f.stockFolded : !f.stockFolded;
  settings_.options[Option::UnlimitedAmmo] = unfolded ? keys::kOn : keys::kOff;
}

}  // namespace tarvels::screens
