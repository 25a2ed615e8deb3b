/*
 * Adds a magazine choice to a table of four sliding accessories. A tap flips the choice, gives the
 * clip the new capacity, drops a seated magazine and cross-fades the two drawn cases; when the
 * fade ends the choice is stored and a magazine is loaded if none is seated or on its way.
 * magazineAnimating_ shuts out further taps meanwhile. The cases and the round belong to the clip,
 * so they are bound in setUpOwnLast, once the base class has reached it.
 */
#include "glock23_panel.hpp"

namespace tarvels::accessories {

void registerGlock23Panel(screens::CompanionRegistry& registry) {
  registry.addCompanion(Glock23Panel::kClassName, panelClassOf<Glock23Panel>());
}

const PanelRows& glock23PanelRows() {
  static const PanelRows rows{
      .className = Glock23Panel::kClassName,
      .clipSlot = "stage_Glock23",
      .style = {.fades = false, .quietPeriod = false, .reapply = StartReapply::Never},
      .fitted =
          {
              {.name = "Optic", .codeField = "optic01Equiped", .storeKey = "optic01EquipedGlock23Data",
               .part = "mc_ChargingHandle.acc_Optic01_All", .button = "acc_Btn_Optic", .stagingOffset = -400},
              {.name = "Laser", .codeField = "laser01Equiped", .storeKey = "laser01EquipedGlock23Data",
               .part = "acc_Laser01_All", .button = "acc_Btn_Laser", .stagingOffset = -400,
               .effects = {.light = "acc_Laser01_All"}},
              {.name = "Light", .codeField = "light01Equiped", .storeKey = "light01EquipedGlock23Data",
               .part = "acc_Flashlight01_All", .button = "acc_Btn_Light", .stagingOffset = 600,
               .effects = {.light = "acc_Flashlight01_All"}},
              {.name = "Silencer", .codeField = "silencer01Equiped", .storeKey = "silencer01EquipedGlock23Data",
               .part = "mc_Barrel.acc_Silencer01", .button = "acc_Btn_Silencer", .stagingOffset = 600,
               .screws = true,
               .effects = {.silencer = true, .holdsGrip = true, .stopsSmokeOnFit = true, .playsOwnFrames = true}},
          },
  };
  return rows;
}

Glock23Panel::Glock23Panel(platform::Runtime& rt) : AccessoryPanel(rt, glock23PanelRows()) {
  acc_Btn_Extd_Mag = part<platform::MovieClip>("acc_Btn_Extd_Mag");
}

int Glock23Panel::capacityOf(int choice) const {
  auto* c = clip();
  // Unlimited ammunition overrides the choice, whichever case is shown.
  if (c && c->unlimitedAmmo) return kUnlimited;
  return choice == 2 ? kExtended : kStandard;
}

void Glock23Panel::setUpOwnLast() {
  // No null test is needed: setUp throws before this step when there is no clip.
  auto* c = clip();
  case_ = c->part("mc_Magazine_All.mc_MagazineCase");
  extendedCase_ = c->part("mc_Magazine_All.mc_MagazineCase_Extended");
  topRound_ = c->part("mc_Magazine_All.mc_MagazineRound");
  magazineAnimating_ = false;
  extendedMag_ = readCode("extendedMagEquipedGlock23Data", 2);
  setUpMagazines();
  onClick(acc_Btn_Extd_Mag, "fl_acc_Btn_Extd_Mag_OnAndOff", [this] { fl_acc_Btn_Extd_Mag_OnAndOff(); });
}

// The button, the cases and the capacity show the choice at once.
void Glock23Panel::setUpMagazines() {
  auto* c = clip();
  if (!c || !canExecuteAccyFunctions) return;
  const bool extended = extendedMag_ == 2;
  acc_Btn_Extd_Mag->gotoAndStop(extended ? "active" : "deactive");
  const auto& out = extended ? case_ : extendedCase_;
  const auto& in = extended ? extendedCase_ : case_;
  out->visible = false;
  out->alpha = 0;
  in->visible = true;
  in->alpha = 1;
  c->magazineCapacity = capacityOf(extendedMag_);
}

void Glock23Panel::fl_acc_Btn_Extd_Mag_OnAndOff() {
  if (magazineAnimating_ || !canExecuteAccyFunctions) return;
  // Applied with the old choice, before the flip, so both cases stand at their resting alpha when
  // the cross-fade begins.
  setUpMagazines();
  extendedMag_ = extendedMag_ == 2 ? 1 : 2;
  // The new choice's capacity is the clip's from the tap on, so a magazine the
  // clip puts back by itself (automatic reload) carries it as well.
  if (auto* c = clip()) c->magazineCapacity = capacityOf(extendedMag_);
  toggleMagazine();
}

void Glock23Panel::toggleMagazine() {
  auto* c = clip();
  if (!c || !canExecuteAccyFunctions) return;
  // Only a magazine seated and at rest drops; one on its way is left alone.
  if (c->magazineInGun && !c->magazineIsAnimating) c->unloadMagazine();
  playSound(kShuffle);
  topRound_->alpha = 0;
  const auto& in = extendedMag_ == 2 ? extendedCase_ : case_;
  const auto& out = extendedMag_ == 2 ? case_ : extendedCase_;
  in->visible = true;
  // The old case fades out in the first 0.5 s and the new one fades in during the next, so the
  // swap ends after 1 s. Choosing 2 brings in extendedCase_ and sends out case_.
  scope_.tweens().to(in, 0.5, {{"alpha", 1}}, {.delay = 0.5, .onComplete = [this] { setMagAnimatingFalse(); }});
  scope_.tweens().to(out, 0.5, {{"alpha", 0}});
  magazineAnimating_ = true;
}

void Glock23Panel::setMagAnimatingFalse() {
  auto* c = clip();
  if (!c || !canExecuteAccyFunctions) return;
  // Moves the button to the new choice and hides the old case, which the fade has only brought to
  // alpha 0.
  setUpMagazines();
  magazineAnimating_ = false;
  topRound_->alpha = 1;
  topRound_->visible = true;
  // Stored only when the swap is over, unlike the fitted slots, which store as their slide starts;
  // a swap cut short leaves the former choice in the store.
  writeKey("extendedMagEquipedGlock23Data", extendedMag_);
  // A magazine goes in only where none is seated or on its way.
  if (!c->magazineInGun && !c->magazineIsAnimating) c->reloadMagazine();
}

}  // namespace tarvels::accessories
