// The settings menu: its stored settings applied and saved, its tabs, switches and keys.
#include "weapon_screen_controller.hpp"

#include "platform/base/log.hpp"
#include "platform/device/device_services.hpp"
#include "screen_keys.hpp"

namespace tarvels::screens {

using platform::DisplayObject;
using platform::KeyboardEvent;
using platform::MovieClip;

namespace {
constexpr double kReOrientDelay = 0.25;
}  // namespace

// ---------------------------------------------------------------- settings

void WeaponScreenController::loadSharedObjects() {
  settings_ = loadScreenSettings(host_.store(), row_, rt_.stage->stageWidth, host_.warningSymbolDefaultY());
  if (companion_) companion_->applyStoredState();
}

void WeaponScreenController::UpdateCheckboxes() {
  if (!stageGun_) return;
  auto& gun = *stageGun_;
  const auto& s = settings_;

  // Hints.
  if (s.showHints == keys::kOff || s.showHints == keys::kOn) {
    warningSymbols_->visible = s.showHints == keys::kOn;
    setFrame("settings_btn_Hints", s.showHints == keys::kOn ? 2 : 1);
    if (companion_) companion_->hintsApplied(s.showHints == keys::kOn);
  }
  // Dim.
  if (s.dimGear == keys::kOff || s.dimGear == keys::kOn) {
    double a = s.dimGear == keys::kOn ? 0.2 : 1;
    for (auto* o : {&gearSettings_, &zoomIn_Btn_, &zoomOut_Btn_, &qdGame_})
      if (*o) (*o)->alpha = a;
    setFrame("settings_btn_Dim", s.dimGear == keys::kOn ? 2 : 1);
  }
  // Hand: a weapon without one stands at the normal x, its buttons where they are placed.
  if (row_.handless) {
    left_ = false;
    gun.x = currentLayout().x;
  } else if (s.leftyFlip == keys::kOff || s.leftyFlip == keys::kOn) {
    left_ = s.leftyFlip == keys::kOn;
    if ((gun.scaleX < 0) != left_) gun.scaleX = -gun.scaleX;
    // Each text part turns about its own middle, so it keeps its place on the weapon.
    for (const auto& path : row_.mirroredTextParts)
      if (auto p = gun.findByPath(path); p && (p->scaleX < 0) != left_) {
        auto* space = p->parent();
        double before = p->getBounds(space).x;
        p->scaleX = -p->scaleX;
        p->x += before - p->getBounds(space).x;
      }
    double col = left_ ? row_.buttonColumnLeft : row_.buttonColumnRight;
    // A companion that owns the buttons keeps them in the column it gave them.
    if (!companionOwnsHudButtons())
      for (auto* o : {&gearSettings_, &zoomIn_Btn_, &zoomOut_Btn_, &qdGame_})
        if (*o) (*o)->x = col;
    if (companion_) companion_->placeForHand(left_);
    const auto& l = currentLayout();
    gun.x = left_ ? l.flippedX : l.x;
    setFrame("settings_btn_Lefty", left_ ? 2 : 1);
    // The row follows the hand at once, unless a finger has placed it meanwhile.
    if (left_ != statusRowLeft_ && warningSymbols_ && !statusRowDragged_) {
      statusRowLeft_ = left_;
      const auto p = statusRowPlace(gun.x, gun.y, gun.scaleX, gun.scaleY);
      scope_.tweens().killTweensOf(warningSymbols_.get());
      warningSymbols_->x = p.x;
      warningSymbols_->y = p.y;
    }
  }
  // Orientation.
  if (s.rotate180 >= 1 && s.rotate180 <= 4) {
    host_.applyOrientation(s.rotate180);
    for (int i = 1; i <= 4; ++i) setFrame("settings_btn_rotation_0" + std::to_string(i), i == s.rotate180 ? 2 : 1);
    later(kReOrientDelay, "reOrientSettingsMenu", [this] { reOrientSettingsMenu(); });
  }
  applyFuseDelay();
  // While the companion owns the ammunition, jams and auto reload, the menu
  // still shows the screen's settings.
  const bool companionOwnsAmmo = companion_ && companion_->ownsAmmunition();
  auto codeStep = [&](Option o, bool& field) {
    if (!row_.hasOption(o)) return;
    int v = s.option(o);
    if (v != keys::kOn && v != keys::kOff) return;
    if (!(companionOwnsAmmo && (o == Option::SimulateJams || o == Option::AutoReload))) field = v == keys::kOn;
    setFrame(std::string(optionInfo(o).button), v == keys::kOn ? 2 : 1);
  };
  // Ammunition, then the torch.
  if (!companionOwnsAmmo) applyAmmunition();
  setFrame("settings_btn_UnlimitedAmmo", s.option(Option::UnlimitedAmmo) == keys::kOn ? 2 : 1);
  applyTorch();
  // The options the clip takes through a setter.
  auto setterStep = [&](Option o, auto set) {
    if (!row_.hasOption(o)) return;
    int v = s.option(o);
    if (v != keys::kOn && v != keys::kOff) return;
    (gun.*set)(v == keys::kOn);
    setFrame(std::string(optionInfo(o).button), v == keys::kOn ? 2 : 1);
  };
  // The on/off options, in the order the screens apply them.
  setterStep(Option::SpentAmmo, &weapons::WeaponClip::setSpentAmmo);
  setterStep(Option::SimulateSafety, &weapons::WeaponClip::setSimulateSafety);
  codeStep(Option::SimulateJams, gun.simulateJams);
  codeStep(Option::AutoReload, gun.autoReload);
  setterStep(Option::SimulateActionRelease, &weapons::WeaponClip::setActionRelease);
  codeStep(Option::SmokeEffects, gun.simulateSmokeEffects);
  setterStep(Option::SimulateOverheat, &weapons::WeaponClip::setSimulateOverheat);
  setterStep(Option::UseAccelerometer, &weapons::WeaponClip::setUseAccelerometer);
  // The link last: the clip posts only while its flag is set, and the
  // controller is asked for the group on every apply while the row is on.
  if (int v = s.option(Option::MultiDevice); row_.hasOption(Option::MultiDevice) && (v == keys::kOn || v == keys::kOff)) {
    gun.mollrakeEnabled = v == keys::kOn;
    setFrame(std::string(optionInfo(Option::MultiDevice).button), v == keys::kOn ? 2 : 1);
    host_.applyLinkOption(v == keys::kOn);
  }

  // End of the settings: the companion may take what was just applied.
  if (companion_ && !companionOwnsAmmo) companion_->settingsApplied();
}

void WeaponScreenController::applyTorch() {
  auto& gun = *stageGun_;
  int v = settings_.option(Option::EnableCameraFlash);
  if (v == keys::kOn || v == keys::kOff) {
    bool on = v == keys::kOn;
    gun.enableCameraFlash = on;
    if (host_.torchSupported()) {
      if (on)
        host_.fl_makeFlashCall();
      else
        host_.fl_killFlashCall();
      host_.setCameraHeld(on);
      if (row_.hasOption(Option::EnableFlickerFlash)) {
        setVisible("settings_btn_Flicker_Flash", on);
        setVisible("settings_txt_Flicker_Flash", on);
      }
      if (row_.hasOption(Option::EnableFlickerFlash) || row_.performanceNoteFollowsTorch)
        setVisible("settings_txt_Performance", !on);
    }
    setFrame("settings_btn_Flash", on ? 2 : 1);
  }
  int f = settings_.option(Option::EnableFlickerFlash);
  if (row_.hasOption(Option::EnableFlickerFlash) && (f == keys::kOn || f == keys::kOff)) {
    gun.enableFlashPulsate = f == keys::kOn;
    setFrame("settings_btn_Flicker_Flash", f == keys::kOn ? 2 : 1);
  }
}

void WeaponScreenController::toggleCode(int& code, const std::string& button) {
  auto m = std::dynamic_pointer_cast<MovieClip>(menuPart(button));
  int frame = m ? m->currentFrame() : (code == keys::kOn ? 2 : 1);
  code = frame == 1 ? keys::kOn : keys::kOff;
  UpdateCheckboxes();
}

void WeaponScreenController::toggleOption(Option o) {
  if (!row_.hasOption(o)) return;
  toggleCode(settings_.options[o], std::string(optionInfo(o).button));
}

void WeaponScreenController::switchEnableCamera() {
  for (const char* n : {"settings_btn_Flash", "settings_txt_Flash"}) {
    auto p = menuPart(n);
    if (!p) continue;
    rt_.tweens.killTweensOf(p.get());
    p->alpha = 0.5;
    scope_.tweens().to(p, 0.3, {{"alpha", 1}}, {.delay = 1});
  }
  toggleOption(Option::EnableCameraFlash);
}

void WeaponScreenController::switchDimGear() {
  // A companion that owns the buttons owns their alpha too.
  if (companionOwnsHudButtons()) return;
  toggleCode(settings_.dimGear, "settings_btn_Dim");
}

void WeaponScreenController::switchRotation(int code) {
  settings_.rotate180 = code;
  UpdateCheckboxes();
}

void WeaponScreenController::switchToTab(int tab) {
  activeTab_ = tab;
  switchTabs();
}

void WeaponScreenController::switchTabs() {
  bool one = activeTab_ == 1;
  setVisible("settings_tab_Options_01", one);
  setVisible("settings_tab_Options_02", !one);
  if (auto t = std::dynamic_pointer_cast<MovieClip>(menuPart("settings_tab_01"))) t->gotoAndStop(one ? "Active" : "Deactive");
  if (auto t = std::dynamic_pointer_cast<MovieClip>(menuPart("settings_tab_02"))) t->gotoAndStop(one ? "Deactive" : "Active");
}

void WeaponScreenController::reOrientSettingsMenu() {
  if (!settingsMenu_) return;
  settingsMenu_->x = rt_.stage->stageWidth / 2;
  settingsMenu_->y = rt_.stage->stageHeight / 2 - 2 * (settingsMenu_->height() / 6);
}

// ---------------------------------------------------------------- menu

void WeaponScreenController::activateMenu() {
  settingsMenu_->visible = true;
  // The clip's parts take no touches now, so no lift would reach a held control.
  stageGun_->mouseChildren = false;
  stageGun_->releaseHeldControls();
  setStatusRowTakesTouches(true);
  if (auto msg = std::dynamic_pointer_cast<MovieClip>(menuPart("settings_art_Message"))) msg->play();
  stageGun_->menuOpened();
}

void WeaponScreenController::deactivateMenu() {
  settingsMenu_->visible = false;
  stageGun_->mouseChildren = true;
  setStatusRowTakesTouches(false);
  if (auto msg = std::dynamic_pointer_cast<MovieClip>(menuPart("settings_art_Message"))) msg->stop();
  // Nothing keeps scaling or following a finger once the menu is shut.
  scaleGunStop();
  stopDrags();
  stageGun_->menuShut();
  endFuseEdit();
  statusRowDragged_ = false;
}

// The status row is only dragged, with the menu open; shut, it lets a touch
// through to the weapon drawn beneath it (a dropped magazine, a grip).
void WeaponScreenController::setStatusRowTakesTouches(bool v) {
  warningSymbols_->mouseEnabled = v;
  warningSymbols_->mouseChildren = v;
}

void WeaponScreenController::stopDrags() {
  for (const DisplayObject* o : {static_cast<const DisplayObject*>(stageGun_.get()),
                                 static_cast<const DisplayObject*>(warningSymbols_.get()),
                                 static_cast<const DisplayObject*>(settingsMenu_.get())})
    if (o) rt_.stage->stopDragsOf(o);
}

void WeaponScreenController::clickToLoadMenu() {
  if (!menuOpen()) {
    // The menu opens on the stock as it stands (or is heading).
    if (followStock())
      setFrame("settings_btn_UnlimitedAmmo", settings_.option(Option::UnlimitedAmmo) == keys::kOn ? 2 : 1);
    activateMenu();
    if (row_.gearResetsWeapon) stageGun_->resetSpoonAndPin();
  } else {
    loadSharedObjects();
    UpdateCheckboxes();
    deactivateMenu();
    UpdateSizeAndLocation();
  }
  turnToFullCircle(gearSettings_);
}

void WeaponScreenController::saveOptions() {
  auto& store = host_.store();
  // The fuse as typed: an empty or zero field is stored as 0 and burns 5 s.
  if (auto f = fuseField()) settings_.fuseDelay = fuseSecondsOfText(f->text());
  writeOptionKeys(store, row_, settings_);
  if (row_.fuseDelayField) {
    if (settings_.fuseDelay == 0) settings_.fuseDelay = keys::kDefaultFuseSeconds;
    host_.setDelayTimeGrenade(settings_.fuseDelay);
  }
  const bool folded = stockFolded();
  auto& l = currentLayout();
  (left_ ? l.flippedX : l.x) = stageGun_->x;
  l.y = stageGun_->y;
  l.width = gunWidth();
  l.height = gunHeight();
  writeLayoutKeys(store, row_, zoomedOnGun_, l, folded);
  stageGun_->optionsSaved(settings_.option(Option::AutoReload) == keys::kOn);
  // Held as the right hand's place: a row a finger placed in the left hand is kept
  // mirrored back; one the screen placed keeps the place it was placed from.
  if (statusRowDragged_) {
    settings_.warningSymbolX = statusRowLeft_ ? mirroredStatusX(warningSymbols_->x) : warningSymbols_->x;
    settings_.warningSymbolY = warningSymbols_->y;
  }
  writeOverlayKeys(store, row_, settings_.warningSymbolX, settings_.warningSymbolY);
  if (!row_.handless) updateRestPosition();
  host_.flushStore();
  deactivateMenu();
}

void WeaponScreenController::cancelOptions() {
  UpdateSizeAndLocation();
  loadSharedObjects();
  UpdateCheckboxes();
  deactivateMenu();
}

// ---------------------------------------------------------------- keys

void WeaponScreenController::onKeyDown(KeyboardEvent& e) {
  auto self = shared_from_this();
  switch (e.key) {
    case platform::Key::Back:
      e.preventDefault();
      if (menuOpen() && !menuIsActive_) {
        menuIsActive_ = true;
        removeEverythingAndGoBack();
      }
      break;
    case platform::Key::Menu:
      if (menuIsActive_) break;
      e.preventDefault();
      if (!menuOpen()) {
        activateMenu();
      } else {
        loadSharedObjects();
        UpdateCheckboxes();
        deactivateMenu();
        UpdateSizeAndLocation();
      }
      menuIsActive_ = true;
      turnToFullCircle(gearSettings_);
      break;
    case platform::Key::Search:
      e.preventDefault();
      if (!menuOpen() && !menuIsActive_) {
        zoomedOnGun_ = !zoomedOnGun_;
        UpdateSizeAndLocation();
        menuIsActive_ = true;
      }
      break;
    default:
      break;
  }
}

void WeaponScreenController::onMenuKeyUp(KeyboardEvent& e) {
  if (e.key == platform::Key::Menu || e.key == platform::Key::Search) menuIsActive_ = false;
}

std::shared_ptr<platform::TextField> WeaponScreenController::fuseField() const {
  return row_.fuseDelayField ? std::dynamic_pointer_cast<platform::TextField>(menuPart("grenadeDelayText")) : nullptr;
}

void WeaponScreenController::applyFuseDelay() {
  if (!row_.fuseDelayField) return;
  host_.setDelayTimeGrenade(settings_.fuseDelay);
  // A burning fuse keeps its count and the field what the user sees it count from.
  if (stageGun_->fuseBurning()) return;
  if (auto f = fuseField()) {
    // Written over, the field's edit is over: the next touch starts a new one.
    endFuseEdit();
    f->setText(std::to_string(settings_.fuseDelay));
  }
}

void WeaponScreenController::endFuseEdit() {
  if (auto f = fuseField(); f && rt_.stage->focus() == f) rt_.stage->setFocus(nullptr);
}

}  // namespace tarvels::screens
