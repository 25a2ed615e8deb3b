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

constexpr double kTurnSeconds = 0.3;
constexpr double kStartSettled = 1.2;  // seconds from the build to a start at rest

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
  if (row_.companion().hosted) {
    qdGame_ = doc.getChildByName(row_.companion().button);
    companion_ = host_.companion(row_.companion().slot);
    if (companion_) companion_->attachSite(*this);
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
    scope_.on(*this, f, TE::TOUCH_TAP, "focusGrenadeDelayText", [](auto& c, Event&) {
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
  scope_.on(*this, gearSettings_, TE::TOUCH_TAP, "clickToLoadMenu", [](auto& c, Event&) { c.clickToLoadMenu(); });
  scope_.on(*this, menuPart("settings_tab_01"), TE::TOUCH_BEGIN, "switchToTab01",
            [](auto& c, Event&) { c.switchToTab(1); });
  scope_.on(*this, menuPart("settings_tab_02"), TE::TOUCH_BEGIN, "switchToTab02",
            [](auto& c, Event&) { c.switchToTab(2); });

  // The rest position is read once the first layout has settled.
  if (!row_.handless)
    later(0.25, "updateTarvelStageX", [this] { if (canExecuteFunctions_) updateRestPosition(); });

  // Stored settings, then the layout and the menu's boxes from them.
  loadSharedObjects();
  UpdateSizeAndLocation();
  UpdateCheckboxes();

  // The tab-1 switches, the rotation buttons and the row's option buttons.
  scope_.on(*this, menuPart("settings_btn_Hints"), TE::TOUCH_BEGIN, "switchShowHints",
            [](auto& c, Event&) { c.switchShowHints(); });
  scope_.on(*this, menuPart("settings_btn_Dim"), TE::TOUCH_BEGIN, "switchDimGear",
            [](auto& c, Event&) { c.switchDimGear(); });
  scope_.on(*this, menuPart("settings_btn_Lefty"), TE::TOUCH_BEGIN, "switchLeftyFlip",
            [](auto& c, Event&) { c.switchLeftyFlip(); });
  for (int i = 1; i <= 4; ++i)
    scope_.on(*this, menuPart("settings_btn_rotation_0" + std::to_string(i)), TE::TOUCH_BEGIN,
              "switchRotation0" + std::to_string(i), [i](auto& c, Event&) { c.switchRotation(i); });
  for (const auto& o : row_.options) {
    const auto& info = optionInfo(o.option);
    Option opt = o.option;
    scope_.on(*this, menuPart(std::string(info.button)), TE::TOUCH_BEGIN,
              std::string("switch_") + std::string(info.family), [opt](auto& c, Event&) {
                if (opt == Option::EnableCameraFlash)
                  c.switchEnableCamera();
                else
                  c.toggleOption(opt);
              });
  }

  // The zoom buttons, the companion button, then the scale buttons held down.
  scope_.on(*this, zoomIn_Btn_, TE::TOUCH_BEGIN, "clickToZoomIn", [](auto& c, Event&) { c.clickToZoomIn(); });
  scope_.on(*this, zoomOut_Btn_, TE::TOUCH_BEGIN, "clickToZoomOut", [](auto& c, Event&) { c.clickToZoomOut(); });
  if (companion_)
    scope_.on(*this, qdGame_, TE::TOUCH_BEGIN, companion_->buttonHandler(),
              [](auto& c, Event&) { c.companion_->toggle(); });
  for (bool up : {true, false}) {
    auto btn = menuPart(up ? "settings_btn_ScaleUp" : "settings_btn_ScaleDown");
    std::string n = up ? "scaleUpGun" : "scaleDownGun";
    scope_.on(*this, btn, TE::TOUCH_BEGIN, n + "Start", [up](auto& c, Event&) { c.scaleGunStart(up); });
    scope_.on(*this, btn, TE::TOUCH_END, n + "Stop", [](auto& c, Event&) { c.scaleGunStop(); });
    scope_.on(*this, btn, TE::TOUCH_ROLL_OUT, n + "StopOut", [](auto& c, Event&) { c.scaleGunStop(); });
  }

  // The scale buttons repeat on a timer while held.
  scaleTimer_ = scope_.every(50, 0, "scaleUpAndDown", [this] { scaleUpAndDown(); });

  // The three drags, each only while the menu is open.
  auto dragOf = [this](const std::shared_ptr<DisplayObject>& o, const std::string& n) {
    std::weak_ptr<DisplayObject> wo = o;
    scope_.on<TouchEvent>(*this, o, TE::TOUCH_BEGIN, "dragStart" + n, [wo](auto& c, TouchEvent& t) {
      auto obj = std::dynamic_pointer_cast<platform::Sprite>(wo.lock());
      if (!obj || !c.menuOpen() || !obj->visible) return;
      obj->startTouchDrag(t.touchPointID, false, c.stageBounds());
    });
    auto stop = [wo](auto&, TouchEvent& t) {
      if (auto obj = std::dynamic_pointer_cast<platform::Sprite>(wo.lock())) obj->stopTouchDrag(t.touchPointID);
    };
    scope_.on<TouchEvent>(*this, o, TE::TOUCH_END, "dragEnd" + n, stop);
    scope_.on<TouchEvent>(*this, o, TE::TOUCH_ROLL_OUT, "dragEndOut" + n, stop);
  };
  dragOf(stageGun_, "StageGun");
  dragOf(warningSymbols_, "WarningSymbols");
  scope_.on(*this, warningSymbols_, TE::TOUCH_BEGIN, "statusRowTaken", [](auto& c, Event&) {
    if (c.menuOpen()) c.statusRowDragged_ = true;
  });
  dragOf(settingsMenu_, "SettingsMenu");

  // Save, Cancel and Back.
  scope_.on(*this, menuPart("settings_btn_Save"), TE::TOUCH_TAP, "saveOptions",
            [](auto& c, Event&) { c.saveOptions(); });
  scope_.on(*this, menuPart("settings_btn_Cancel"), TE::TOUCH_TAP, "cancelOptions",
            [](auto& c, Event&) { c.cancelOptions(); });
  scope_.on(*this, menuPart("settings_btn_Back"), TE::TOUCH_TAP, "backToSelectionScreen",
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
  // The keyboard put away ends the fuse's edit: the next touch on the field starts a new one.
  if (row_.fuseDelayField)
    keys_.listen(host_.deviceEvents(), platform::DeviceEvents::SOFT_KEYBOARD_DEACTIVATE, "fuseEditEnded",
                 [this] { endFuseEdit(); });

  // The start: the weapon takes its own first step, and is unloaded shortly
  // after entering where it asks for that.
  stageGun_->screenBuilt();
  if (stageGun_->unloadsAtScreenStart()) later(0.2, "unloadMagOnStart", [this] { unloadMagOnStart(); });
  // What the start drops or stows (a magazine, a rocket) has come to rest: the row clears it.
  later(kStartSettled, "placeStatusRow", [this] {
    startSettled_ = true;
    if (canExecuteFunctions_) placeStatusRow();
  });

  // The status icons follow the weapon every frame.
  scope_.on(*this, std::static_pointer_cast<DisplayObject>(host_.display().self()),
            platform::DisplayEvents::ENTER_FRAME, "fl_warningSymbols", [](auto& c, Event&) { c.runStatusRule(); });

  // Companion: its close button, then its body passes touches while its children take them.
  if (companion_) {
    scope_.on(*this, companion_->closeButton(), TE::TOUCH_TAP, "equipButtonHidesAccMenu",
              [](auto& c, Event&) { c.companion_->closed(); });
    if (auto d = companion_->display()) {
      d->mouseEnabled = false;
      if (auto* cont = d->asContainer()) cont->mouseChildren = true;
    }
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
  if (!row_.linkCommands.empty()) host_.linkScreenLeft();
  scope_.clear();
  stopDrags();
  canExecuteFunctions_ = false;
  // The companion's listeners go before the clip it reaches into is cleaned up.
  auto companionDisplay = companion_ ? companion_->display() : nullptr;
  if (companion_) companion_->teardown(rt_.tweens);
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
