#include "weapon_screen_controller.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/base/log.hpp"
#include "platform/device/device_services.hpp"
#include "platform/store/default_read.hpp"
#include "screen_keys.hpp"

namespace tarvels::screens {

using platform::DisplayObject;
using platform::Event;
using platform::KeyboardEvent;
using platform::MovieClip;
using platform::TouchEvent;
namespace TE = platform::TouchEvents;

namespace {

constexpr double kLayoutSeconds = 0.2;
constexpr double kTurnSeconds = 0.3;
constexpr double kReOrientDelay = 0.25;

std::shared_ptr<DisplayObject> findNamed(const DisplayObject& root, const std::string& name) {
  auto* c = const_cast<DisplayObject&>(root).asContainer();
  if (!c) return nullptr;
  for (const auto& ch : c->children())
    if (ch->name == name) return ch;
  for (const auto& ch : c->children())
    if (auto f = findNamed(*ch, name)) return f;
  return nullptr;
}

void removeChildrenLogging(platform::DisplayObjectContainer& c, const std::string& line) {
  while (c.numChildren() > 0) {
    c.removeChildAt(0);
    if (!line.empty()) platform::trace(line);
  }
}

const char* kMenuPartNames[] = {
    "settings_tab_01", "settings_tab_02", "settings_tab_Options_01", "settings_tab_Options_02",
    "settings_btn_Save", "settings_btn_Cancel", "settings_btn_Back", "settings_btn_Hints",
    "settings_btn_Dim", "settings_btn_Lefty", "settings_txt_Lefty_Flip", "settings_btn_ScaleUp",
    "settings_btn_ScaleDown", "settings_btn_rotation_01", "settings_btn_rotation_02",
    "settings_btn_rotation_03", "settings_btn_rotation_04", "rotationOption01txt",
    "rotationOption02txt", "rotationOption03txt", "rotationOption04txt", "settings_art_Message",
    "settings_btn_UnlimitedAmmo", "settings_btn_Jams", "settings_btn_Flash", "settings_txt_Flash",
    "settings_txt_Performance", "settings_btn_AutoReload", "settings_btn_Smoke", "settings_btn_Accel",
    "settings_btn_Flicker_Flash", "settings_txt_Flicker_Flash", "settings_btn_SimulateActionRls",
    "grenadeDelayText",
    "settings_btn_SimulateSafety"};

constexpr const char* kLiveRound = "pistol1911_Full";

}  // namespace

std::shared_ptr<WeaponScreenController> WeaponScreenController::create(ScreenHost& host,
                                                                       const WeaponMenuConfig& row) {
  return std::shared_ptr<WeaponScreenController>(new WeaponScreenController(host, row));
}

WeaponScreenController::WeaponScreenController(ScreenHost& host, const WeaponMenuConfig& row)
    : host_(host), row_(row), rt_(host.runtime()) {}

// Its callbacks run only while the controller lives, so a controller gone
// without its exit (the app shutting down) leaves nothing that acts; its scopes
// leave alone whatever of the host and the runtime went first.
WeaponScreenController::~WeaponScreenController() = default;

template <class E, class F>
void WeaponScreenController::on(const std::shared_ptr<DisplayObject>& target, const char* type,
                                const std::string& name, F fn) {
  scope_.listen<E>(target, type, name, [this, fn = std::move(fn)](E& e) mutable { fn(*this, e); });
}

void WeaponScreenController::later(double seconds, const char* name, std::function<void()> f) {
  scope_.later(seconds, std::move(f), scope_.key(name));
}

std::shared_ptr<DisplayObject> WeaponScreenController::menuPart(const std::string& name) const {
  for (const auto& [n, o] : menuParts_)
    if (n == name) return o;
  return nullptr;
}

void WeaponScreenController::setFrame(const std::string& part, int frame) {
  if (auto m = std::dynamic_pointer_cast<MovieClip>(menuPart(part))) m->gotoAndStop(frame);
}

void WeaponScreenController::setVisible(const std::string& part, bool v) {
  if (auto o = menuPart(part)) o->visible = v;
}

bool WeaponScreenController::menuOpen() const { return settingsMenu_ && settingsMenu_->visible; }

double WeaponScreenController::gunWidth() const {
  return stageGun_ ? naturalWidth_ * std::abs(stageGun_->scaleX) : 0;
}
double WeaponScreenController::gunHeight() const {
  return stageGun_ ? naturalHeight_ * std::abs(stageGun_->scaleY) : 0;
}
double WeaponScreenController::minGunWidth() const {
  return 0.25 * std::min(row_.tight.width, row_.wide.width);
}
double WeaponScreenController::maxGunWidth() const {
  return 2.5 * std::max(row_.tight.width, row_.wide.width);
}

platform::Rect WeaponScreenController::stageBounds() const {
  const auto& st = *rt_.stage;
  return platform::Rect::of(0, 0, st.stageWidth, st.stageHeight);
}

void WeaponScreenController::turnToFullCircle(const std::shared_ptr<DisplayObject>& o) {
  if (!o) return;
  scope_.tweens().to(o, kTurnSeconds, {{"rotation", 360}});
}

// ---------------------------------------------------------------- build

void WeaponScreenController::build() {
  if (built_) return;
  built_ = true;
  auto self = shared_from_this();
  auto& doc = host_.display();

  // Bind the placed instances and the clip.
  settingsMenu_ = std::dynamic_pointer_cast<MovieClip>(doc.getChildByName(row_.settingsMenu));
  gearSettings_ = doc.getChildByName("gear_Settings");
  zoomIn_Btn_ = doc.getChildByName("zoomIn");
  zoomOut_Btn_ = doc.getChildByName("zoomOut");
  lockOutOverlay_ = doc.getChildByName("lockOutOverlay");
  warningSymbols_ = std::dynamic_pointer_cast<MovieClip>(doc.getChildByName(row_.statusOverlay));
  stageGun_ = std::dynamic_pointer_cast<weapons::WeaponClip>(host_.slot(row_.clipSlot));
  if (row_.companion().kind != CompanionKind::None) {
    qdGame_ = doc.getChildByName(row_.companion().button);
    companion_ = host_.companion(row_.companion().slot);
  }
  if (!settingsMenu_ || !gearSettings_ || !zoomIn_Btn_ || !zoomOut_Btn_ || !lockOutOverlay_ ||
      !warningSymbols_ || !stageGun_) {
    platform::trace("weapon screen " + row_.label + ": " +
                    (stageGun_ ? "its drawing of menu, buttons and status icons is missing"
                               : "no weapon clip in " + row_.clipSlot) +
                    "; back to weapon selection");
    canExecuteFunctions_ = true;
    removeEverythingAndGoBack();
    return;
  }
  for (const char* n : kMenuPartNames)
    if (auto o = findNamed(*settingsMenu_, n)) menuParts_.emplace_back(n, o);
  // The buttons of the rows only a few screens have (overheat, ...), by the row.
  for (const auto& o : row_.options) {
    std::string n(optionInfo(o.option).button);
    if (!menuPart(n))
      if (auto p = findNamed(*settingsMenu_, n)) menuParts_.emplace_back(n, p);
  }
  // The heat gauge's needles and face, where the overlay has them.
  if (auto gauge = findNamed(*warningSymbols_, "warningSymbol05"))
    for (const auto& [n, p] : {std::pair{"warningSign09NeedleYellow", &gaugeNeedleYellow_},
                               std::pair{"warningSign09NeedleGray", &gaugeNeedleGray_},
                               std::pair{"warningSign09GuageYellow", &gaugeFaceYellow_}})
      *p = findNamed(*gauge, n);
  if (row_.logsLaunchState) {
    std::ostringstream scale;
    scale << stageGun_->scaleX;
    platform::trace("on enter frame stageGun.scaleX = " + scale.str());
    // No hints code is held before the store is read.
    platform::trace("showHints at launch = 0");
  }
  // The layout is measured on the weapon's own drawing as set up, so a dropped
  // magazine or a flying case never changes its size.
  auto b = stageGun_->localBounds();
  naturalWidth_ = b.w > 0 ? b.w : 1;
  naturalHeight_ = b.h > 0 ? b.h : 1;

  // The first state: the weapon takes touches, the opening zoom, the menu
  // hidden on its first tab, the torch rows only where there is a torch.
  stageGun_->mouseChildren = true;
  setStatusRowTakesTouches(false);
  zoomedOnGun_ = row_.zoomTightAtStart;
  settingsMenu_->visible = false;
  canExecuteFunctions_ = true;
  if (auto msg = std::dynamic_pointer_cast<MovieClip>(menuPart("settings_art_Message"))) msg->stop();
  for (int i = 1; i <= 4; ++i)
    if (auto t = menuPart("rotationOption0" + std::to_string(i) + "txt")) t->mouseEnabled = false;
  if (!host_.torchSupported())
    for (const char* n : {"settings_btn_Flash", "settings_txt_Flash", "settings_txt_Performance",
                          "settings_btn_Flicker_Flash", "settings_txt_Flicker_Flash"})
      if (!(row_.performanceNoteKeptWithoutTorch && std::string_view(n) == "settings_txt_Performance"))
        setVisible(n, false);
  // A weapon with no hand shows no left-hand row.
  if (row_.handless)
    for (const char* n : {"settings_btn_Lefty", "settings_txt_Lefty_Flip"}) setVisible(n, false);
  // The fuse field takes digits only, at most three of them, typed on the soft keyboard a touch brings up.
  if (auto f = fuseField()) {
    f->restrict = "0-9";
    f->maxChars = 3;
    on(f, TE::TOUCH_TAP, "focusGrenadeDelayText", [](auto& c, Event&) {
      if (auto* device = dynamic_cast<platform::DeviceServices*>(&c.host_.deviceEvents())) device->requestSoftKeyboard();
      // The delay shown is taken whole, so what is typed replaces it.
      auto field = c.fuseField();
      if (c.rt_.stage->focus() != field) field->setText("");
      c.rt_.stage->setFocus(field);
    });
  }
  activeTab_ = 1;
  switchTabs();

  // The gear opens the menu; the tabs switch on touch.
  on(gearSettings_, TE::TOUCH_TAP, "clickToLoadMenu", [](auto& c, Event&) { c.clickToLoadMenu(); });
  on(menuPart("settings_tab_01"), TE::TOUCH_BEGIN, "switchToTab01", [](auto& c, Event&) { c.switchToTab(1); });
  on(menuPart("settings_tab_02"), TE::TOUCH_BEGIN, "switchToTab02", [](auto& c, Event&) { c.switchToTab(2); });

  // The rest position is read once the first layout has settled.
  if (!row_.handless)
    later(0.25, "updateTarvelStageX", [this] { if (canExecuteFunctions_) updateRestPosition(); });

  // Stored settings, then the layout and the menu's boxes from them.
  loadSharedObjects();
  UpdateSizeAndLocation();
  UpdateCheckboxes();

  // The tab-1 switches, the rotation buttons and the row's option buttons.
  on(menuPart("settings_btn_Hints"), TE::TOUCH_BEGIN, "switchShowHints", [](auto& c, Event&) { c.switchShowHints(); });
  on(menuPart("settings_btn_Dim"), TE::TOUCH_BEGIN, "switchDimGear", [](auto& c, Event&) { c.switchDimGear(); });
  on(menuPart("settings_btn_Lefty"), TE::TOUCH_BEGIN, "switchLeftyFlip", [](auto& c, Event&) { c.switchLeftyFlip(); });
  for (int i = 1; i <= 4; ++i)
    on(menuPart("settings_btn_rotation_0" + std::to_string(i)), TE::TOUCH_BEGIN,
       "switchRotation0" + std::to_string(i), [i](auto& c, Event&) { c.switchRotation(i); });
  for (const auto& o : row_.options) {
    const auto& info = optionInfo(o.option);
    Option opt = o.option;
    on(menuPart(std::string(info.button)), TE::TOUCH_BEGIN, std::string("switch_") + std::string(info.family),
       [opt](auto& c, Event&) {
         if (opt == Option::EnableCameraFlash)
           c.switchEnableCamera();
         else
           c.toggleOption(opt);
       });
  }

  // The zoom buttons, the companion button, then the scale buttons held down.
  on(zoomIn_Btn_, TE::TOUCH_BEGIN, "clickToZoomIn", [](auto& c, Event&) { c.clickToZoomIn(); });
  on(zoomOut_Btn_, TE::TOUCH_BEGIN, "clickToZoomOut", [](auto& c, Event&) { c.clickToZoomOut(); });
  on(qdGame_, TE::TOUCH_BEGIN, row_.companion().kind == CompanionKind::SteadyShotGame ? "clickToLaunchHYB" : "clickToLaunchQD",
     [](auto& c, Event&) { c.clickToLaunchQD(); });
  for (bool up : {true, false}) {
    auto btn = menuPart(up ? "settings_btn_ScaleUp" : "settings_btn_ScaleDown");
    std::string n = up ? "scaleUpGun" : "scaleDownGun";
    on(btn, TE::TOUCH_BEGIN, n + "Start", [up](auto& c, Event&) { c.scaleGunStart(up); });
    on(btn, TE::TOUCH_END, n + "Stop", [](auto& c, Event&) { c.scaleGunStop(); });
    on(btn, TE::TOUCH_ROLL_OUT, n + "StopOut", [](auto& c, Event&) { c.scaleGunStop(); });
  }

  // The scale buttons repeat on a timer while held.
  scaleTimer_ = scope_.every(50, 0, "scaleUpAndDown", [this] { scaleUpAndDown(); });

  // The three drags, each only while the menu is open.
  auto dragOf = [this](const std::shared_ptr<DisplayObject>& o, const std::string& n) {
    std::weak_ptr<DisplayObject> wo = o;
    on<TouchEvent>(o, TE::TOUCH_BEGIN, "dragStart" + n, [wo](auto& c, TouchEvent& t) {
      auto obj = std::dynamic_pointer_cast<platform::Sprite>(wo.lock());
      if (!obj || !c.menuOpen() || !obj->visible) return;
      obj->startTouchDrag(t.touchPointID, false, c.stageBounds());
    });
    auto stop = [wo](auto&, TouchEvent& t) {
      if (auto obj = std::dynamic_pointer_cast<platform::Sprite>(wo.lock())) obj->stopTouchDrag(t.touchPointID);
    };
    on<TouchEvent>(o, TE::TOUCH_END, "dragEnd" + n, stop);
    on<TouchEvent>(o, TE::TOUCH_ROLL_OUT, "dragEndOut" + n, stop);
  };
  dragOf(stageGun_, "StageGun");
  dragOf(warningSymbols_, "WarningSymbols");
  dragOf(settingsMenu_, "SettingsMenu");

  // Save, Cancel and Back.
  on(menuPart("settings_btn_Save"), TE::TOUCH_TAP, "saveOptions", [](auto& c, Event&) { c.saveOptions(); });
  on(menuPart("settings_btn_Cancel"), TE::TOUCH_TAP, "cancelOptions", [](auto& c, Event&) { c.cancelOptions(); });
  on(menuPart("settings_btn_Back"), TE::TOUCH_TAP, "backToSelectionScreen",
     [](auto& c, Event&) { c.backToSelectionScreen(); });

  // The hardware keys, latched while one is down. The latch is also cleared
  // when the app comes back, since a key-up
  // lost in the background would otherwise leave the keys dead.
  menuIsActive_ = false;
  keysRegistered_ = true;
  keys_.listen<KeyboardEvent>(host_.keyEvents(), KeyboardEvent::KEY_DOWN, "onKeyDown",
                              [this](KeyboardEvent& k) { onKeyDown(k); });
  keys_.listen<KeyboardEvent>(host_.keyEvents(), KeyboardEvent::KEY_UP, "onMenuKeyUp",
                              [this](KeyboardEvent& k) { onMenuKeyUp(k); });
  keys_.listen(host_.deviceEvents(), platform::DeviceEvents::ACTIVATE, "clearKeyLatch", [this] { menuIsActive_ = false; });
  // A finger held on the weapon when the app goes to the background lifts unseen.
  keys_.listen(host_.deviceEvents(), platform::DeviceEvents::DEACTIVATE, "releaseHeldControls", [this] {
    if (stageGun_) stageGun_->releaseHeldControls();
  });

  // The start action: the magazine is unloaded shortly after entering, or a
  // fresh rocket and charge rise at once from positions the clip's set-up recorded.
  if (row_.start == StartAction::RestRocketAndCharge)
    stageGun_->restRocketAndCharge();
  else if (row_.start != StartAction::None)
    later(0.2, "unloadMagOnStart", [this] { unloadMagOnStart(); });

  // The status icons follow the weapon every frame.
  on(std::static_pointer_cast<DisplayObject>(host_.display().self()), platform::DisplayEvents::ENTER_FRAME,
     "fl_warningSymbols", [](auto& c, Event&) { c.runStatusRule(); });

  // Companion: its close button, then its body passes touches while its children take them.
  if (companion_) {
    on(panel().closeButton(), TE::TOUCH_TAP, "equipButtonHidesAccMenu",
       [](auto& c, Event&) { c.equipButtonHidesAccMenu(); });
    if (auto d = companion_->display()) {
      d->mouseEnabled = false;
      if (auto* cont = d->asContainer()) cont->mouseChildren = true;
    }
  }
}

// ---------------------------------------------------------------- settings

void WeaponScreenController::loadSharedObjects() {
  settings_ = loadScreenSettings(host_.store(), row_, rt_.stage->stageWidth, host_.warningSymbolDefaultY());
  applyStoredCompanionState();
}

void WeaponScreenController::UpdateCheckboxes() {
  if (!stageGun_) return;
  auto& gun = *stageGun_;
  const auto& s = settings_;

  // Hints.
  if (s.showHints == keys::kOff || s.showHints == keys::kOn) {
    warningSymbols_->visible = s.showHints == keys::kOn;
    setFrame("settings_btn_Hints", s.showHints == keys::kOn ? 2 : 1);
    // The crossbow game shows the icons again on its hand-back only with hints on.
    if (row_.companion().kind == CompanionKind::CrossbowGame) game().setShowHints(s.showHints == keys::kOn);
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
    // While the crossbow game runs the buttons keep the left column it gave them.
    if (!crossbowGameRunning())
      for (auto* o : {&gearSettings_, &zoomIn_Btn_, &zoomOut_Btn_, &qdGame_})
        if (*o) (*o)->x = col;
    placeCompanion(left_);
    const auto& l = currentLayout();
    gun.x = left_ ? l.flippedX : l.x;
    setFrame("settings_btn_Lefty", left_ ? 2 : 1);
  }
  // Orientation.
  if (s.rotate180 >= 1 && s.rotate180 <= 4) {
    host_.applyOrientation(s.rotate180);
    for (int i = 1; i <= 4; ++i) setFrame("settings_btn_rotation_0" + std::to_string(i), i == s.rotate180 ? 2 : 1);
    later(kReOrientDelay, "reOrientSettingsMenu", [this] { reOrientSettingsMenu(); });
  }
  applyFuseDelay();
  // While a shoot/don't-shoot game runs, its difficulty owns the ammunition,
  // jams and auto reload; the menu still shows the screen's settings.
  const bool gameOwnsAmmo = gameInProgress();
  auto codeStep = [&](Option o, bool& field) {
    if (!row_.hasOption(o)) return;
    int v = s.option(o);
    if (v != keys::kOn && v != keys::kOff) return;
    if (!(gameOwnsAmmo && (o == Option::SimulateJams || o == Option::AutoReload))) field = v == keys::kOn;
    setFrame(std::string(optionInfo(o).button), v == keys::kOn ? 2 : 1);
  };
  // Ammunition, then the torch.
  if (!gameOwnsAmmo) applyAmmunition();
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

  // End of the settings: the game's snapshot holds what was just applied.
  if (companion_ && row_.companion().kind == CompanionKind::ShootDontShootGame && !gameOwnsAmmo)
    game().updateSnapshot();
}

void WeaponScreenController::applyAmmunition() {
  auto& gun = *stageGun_;
  int v = settings_.option(Option::UnlimitedAmmo);
  switch (row_.ammo) {
    case AmmoPolicy::Magazine:
    case AmmoPolicy::MagazineRefillWhileLoaded:
    case AmmoPolicy::PanelMagazine:
      // The panel's magazine swap reads the clip's flag to give the screen's capacity.
      if (v == keys::kOn || v == keys::kOff) gun.unlimitedAmmo = v == keys::kOn;
      applyMagazineAmmunition(gun, row_, v, companion_ ? panel().extendedMagEquiped() : 0);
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
  // The crossbow game owns the buttons' alpha while it runs.
  if (crossbowGameRunning()) return;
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
  if (row_.barrelMenuHooks)
    if (auto v = derringerView(); v && v->barrelOpen) stageGun_->tweenBarrelClosed();
}

void WeaponScreenController::deactivateMenu() {
  settingsMenu_->visible = false;
  stageGun_->mouseChildren = true;
  setStatusRowTakesTouches(false);
  if (auto msg = std::dynamic_pointer_cast<MovieClip>(menuPart("settings_art_Message"))) msg->stop();
  // Nothing keeps scaling or following a finger once the menu is shut.
  scaleGunStop();
  stopDrags();
  if (row_.barrelMenuHooks) {
    if (auto v = derringerView(); v && v->barrelOpen) stageGun_->tweenBarrelClosed();
    if (auto v = derringerView(); v && !v->barrelOpen && v->leverOpen && stageGun_->autoReload)
      stageGun_->tweenLeverClosed();
  }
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
    if (row_.ammo == AmmoPolicy::FoldingStock) {
      followStock();
      setFrame("settings_btn_UnlimitedAmmo", settings_.option(Option::UnlimitedAmmo) == keys::kOn ? 2 : 1);
    }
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

void WeaponScreenController::updateRestPosition() {
  if (!stageGun_) return;
  stageGun_->updateTarvelStageX();
  if (row_.restYFollowsRestX) stageGun_->updateTarvelStageY();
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
  // Auto reload on draws the crossbow waiting in its top view; the clip leaves
  // a bow already drawn or holding a locked arrow alone.
  if (auto bow = stageGun_->statusFacts().crossbow;
      bow && settings_.option(Option::AutoReload) == keys::kOn && bow->topViewShown)
    stageGun_->autoReloadStep1();
  settings_.warningSymbolX = warningSymbols_->x;
  settings_.warningSymbolY = warningSymbols_->y;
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

// ---------------------------------------------------------------- layout

void WeaponScreenController::UpdateSizeAndLocation() {
  if (!stageGun_) return;
  const auto& l = currentLayout();
  // One scale for both axes, from the layout's width: the drawing keeps its
  // proportions whatever the stored height says.
  double k = l.width / naturalWidth_;
  double sx = std::copysign(k, stageGun_->scaleX < 0 ? -1.0 : 1.0);
  double sy = std::copysign(k, stageGun_->scaleY < 0 ? -1.0 : 1.0);
  scope_.tweens().to(stageGun_, kLayoutSeconds,
                {{"x", settings_.leftyFlip == keys::kOn && !row_.handless ? l.flippedX : l.x},
                 {"y", l.y},
                 {"scaleX", sx},
                 {"scaleY", sy}},
                {.onComplete = [this] { hideLockOutAndUpdateRecoilX(); }, .owner = weak_from_this()});
  zoomIn_Btn_->visible = !zoomedOnGun_;
  zoomOut_Btn_->visible = zoomedOnGun_;
  zoomIn_Btn_->setRotation(0);
  zoomOut_Btn_->setRotation(0);
  turnToFullCircle(zoomedOnGun_ ? zoomOut_Btn_ : zoomIn_Btn_);
  lockOutOverlay_->visible = true;
  scope_.tweens().to(warningSymbols_, kLayoutSeconds, {{"x", settings_.warningSymbolX}, {"y", settings_.warningSymbolY}});
}

void WeaponScreenController::hideLockOutAndUpdateRecoilX() {
  if (!canExecuteFunctions_ || !stageGun_ || !stageGun_->parent()) return;
  lockOutOverlay_->visible = false;
  UpdateCheckboxes();
  if (!row_.handless) updateRestPosition();
}

void WeaponScreenController::clickToZoomIn() {
  zoomedOnGun_ = true;
  UpdateSizeAndLocation();
}

void WeaponScreenController::clickToZoomOut() {
  zoomedOnGun_ = false;
  UpdateSizeAndLocation();
}

void WeaponScreenController::scaleGunStart(bool up) {
  if (!menuOpen()) return;
  scaleUp_ = up;
  scaleTimer_->start();
}

void WeaponScreenController::scaleGunStop() {
  if (scaleTimer_) scaleTimer_->stop();
}

void WeaponScreenController::scaleUpAndDown() {
  if (!stageGun_) return;
  double f = scaleUp_ ? 1.01 : 0.99;
  double w = gunWidth();
  if (w <= 0) return;
  // Kept within sane bounds: the weapon never shrinks to nothing nor fills the world.
  double target = std::clamp(w * f, minGunWidth(), maxGunWidth());
  double k = target / w;
  stageGun_->scaleX *= k;
  stageGun_->scaleY *= k;
}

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

bool WeaponScreenController::stockFolded() const {
  return row_.wideFolded && stageGun_ && stageGun_->statusFacts().stockFolded;
}

const ZoomLayout& WeaponScreenController::currentLayout() const {
  return settings_.layout(zoomedOnGun_, stockFolded());
}
ZoomLayout& WeaponScreenController::currentLayout() { return settings_.layout(zoomedOnGun_, stockFolded()); }

void WeaponScreenController::followStock() {
  auto f = stageGun_ ? stageGun_->statusFacts() : weapons::StatusFacts{};
  if (!f.shotgun) return;
  // During a turn the stock counts as where it is heading, so a Save then
  // stores the state the user asked for and the next visit keeps it.
  bool unfolded = f.shotgun->stockIsAnimating ? f.stockFolded : !f.stockFolded;
  settings_.options[Option::UnlimitedAmmo] = unfolded ? keys::kOn : keys::kOff;
}

std::shared_ptr<platform::TextField> WeaponScreenController::fuseField() const {
  return row_.fuseDelayField ? std::dynamic_pointer_cast<platform::TextField>(menuPart("grenadeDelayText")) : nullptr;
}

void WeaponScreenController::applyFuseDelay() {
  if (!row_.fuseDelayField) return;
  host_.setDelayTimeGrenade(settings_.fuseDelay);
  // A burning fuse keeps its count and the field what the user sees it count from.
  auto g = stageGun_->statusFacts().grenade;
  if (g && g->timerIsActive) return;
  if (auto f = fuseField()) {
    // Written over, the field's edit is over: the next touch starts a new one.
    if (rt_.stage->focus() == f) rt_.stage->setFocus(nullptr);
    f->setText(std::to_string(settings_.fuseDelay));
  }
}

// ---------------------------------------------------------------- exit

void WeaponScreenController::removeEverythingAndGoBack() {
  if (!canExecuteFunctions_) return;
  auto self = shared_from_this();
  auto& doc = host_.display();
  // Held controls let go first, so the kills below also take what letting go starts.
  if (stageGun_) stageGun_->releaseHeldControls();
  if (stageGun_ && row_.exitSilencesChannels) stageGun_->stopSoundChannels();
  // Every tween, listener, timer and drag of the screen ends.
  rt_.tweens.killAll();
  // The link lets go of the clip before it goes, and this device stops taking part.
  if (row_.linkTarget) host_.linkScreenLeft();
  scope_.clear();
  stopDrags();
  canExecuteFunctions_ = false;
  // The companion's listeners go before the clip it reaches into is cleaned up.
  auto companionDisplay = companion_ ? companion_->display() : nullptr;
  if (companion_) {
    switch (row_.companion().kind) {
      case CompanionKind::AccessoryPanel:
        companion_->setGuard(false);
        companion_->killPending(rt_.tweens);
        companion_->cleanup();
        break;
      case CompanionKind::QuickDrawGame:
      case CompanionKind::SteadyShotGame:
        companion_->cleanup();
        break;
      case CompanionKind::ShootDontShootGame:
        companion_->cleanup();
        game().setActiveFlag(1);
        companion_->killPending(rt_.tweens);
        break;
      case CompanionKind::CrossbowGame:
        // Cleared and stopped before it goes: no balloon or hand-back runs after.
        game().clearGame();
        companion_->cleanup();
        game().setGameActive(false);
        companion_->killPending(rt_.tweens);
        break;
      case CompanionKind::None:
        break;
    }
  }
  auto removeCompanion = [&] {
    if (!companion_) return;
    if (companionDisplay) {
      if (auto* c = companionDisplay->asContainer()) removeChildrenLogging(*c, row_.exitLog.companionChild);
      companionDisplay->removeFromParent();
    }
    host_.emptySlot(row_.companion().slot);
    companion_.reset();
  };
  if (!row_.clipCleanupInsideCompanionTeardown) removeCompanion();
  // The clip's cleanup, then the companion and the clip leave the display.
  if (stageGun_) stageGun_->runCleanup();
  removeCompanion();
  if (stageGun_) {
    removeChildrenLogging(*stageGun_, row_.exitLog.clipChild);
    stageGun_->removeFromParent();
  }
  host_.emptySlot(row_.clipSlot);
  // What the screen placed on the stage goes with it.
  removeChildrenLogging(doc, row_.exitLog.stageChild);
  // The torch is let go with the screen.
  if (host_.cameraHeld()) {
    host_.fl_killFlashCall();
    host_.setCameraHeld(false);
  }
  // Back to the selection. The touch or key that brought us here is still being delivered to
  // parts of the removed screen: they stay alive until the next tick.
  rt_.tweens.delayedCall(0, [self] {});
  host_.gotoWeaponSelect();
  if (keysRegistered_) {
    keys_.clear();
    keysRegistered_ = false;
  }
}

}  // namespace tarvels::screens
