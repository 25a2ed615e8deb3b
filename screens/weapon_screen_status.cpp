// What the weapon shows and starts with: its ammunition, start and status icons, each by the weapon's own rule.
#include "weapon_screen_controller.hpp"

#include "screen_keys.hpp"

namespace tarvels::screens {

using platform::MovieClip;

void WeaponScreenController::applyAmmunition() {
  int v = settings_.option(Option::UnlimitedAmmo);
  // A screen without the option leaves the weapon's ammunition as it is.
  if (v != keys::kOn && v != keys::kOff) return;
  stageGun_->applyUnlimitedAmmo(v == keys::kOn,
                                {.normal = row_.normalCapacity,
                                 .unlimited = row_.unlimitedCapacity,
                                 .panelMagazine = companion_ ? companion_->extendedMagEquiped() : 0});
}

// ---------------------------------------------------------------- start

void WeaponScreenController::unloadMagOnStart() {
  if (!canExecuteFunctions_ || !stageGun_) return;
  auto& gun = *stageGun_;
  gun.autoReload = false;
  gun.bulletCount = 0;
  gun.unloadMagazine();
  later(1.0, "resetAutoReloadValue", [this] { resetAutoReloadValue(); });
  gun.unloadedForScreenStart();
}

void WeaponScreenController::resetAutoReloadValue() {
  if (!canExecuteFunctions_ || !stageGun_) return;
  UpdateCheckboxes();
  auto& gun = *stageGun_;
  // A magazine seated (or a round chambered) in the first second keeps its rounds.
  bool chambered = roundChambered(gun);
  if (!gun.magazineInGun && !chambered) gun.bulletCount = 0;
  if (!chambered) gun.roundHasEjected = true;
  gun.screenStartSettled(chambered);
}

// ---------------------------------------------------------------- status icons

void WeaponScreenController::runStatusRule() {
  if (!stageGun_ || !warningSymbols_) return;
  const auto shown = stageGun_->statusIcons({.unlimitedAmmo = settings_.option(Option::UnlimitedAmmo) == keys::kOn,
                                             .simulateOverheat = settings_.option(Option::SimulateOverheat) == keys::kOn});
  if (shown.heatGauge) poseHeatGauge(*shown.heatGauge);
  for (std::size_t i = 0; i < shown.icons.size(); ++i) {
    const auto& st = shown.icons[i];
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
  followStock();
}

void WeaponScreenController::poseHeatGauge(const weapons::HeatGaugePose& pose) {
  for (const auto* needle : {&gaugeNeedleYellow_, &gaugeNeedleGray_})
    if (*needle) (*needle)->setRotation(pose.needleRotation);
  for (const auto* yellow : {&gaugeNeedleYellow_, &gaugeFaceYellow_})
    if (*yellow) (*yellow)->alpha = pose.yellowAlpha;
}

bool WeaponScreenController::followStock() {
  // The unlimited option follows a folding stock that stands for it, turned by
  // the screen or by its own knob; a Save then stores the state the user asked
  // for and the next visit keeps it.
  auto on = stageGun_ ? stageGun_->stockSetsUnlimitedAmmo() : std::nullopt;
  if (on) settings_.options[Option::UnlimitedAmmo] = *on ? keys::kOn : keys::kOff;
  return on.has_value();
}

}  // namespace tarvels::screens
