#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device_layer.hpp"
#include "links.hpp"
#include "platform/base/timer.hpp"
#include "platform/core/runtime.hpp"
#include "platform/tween/owner_scope.hpp"
#include "platform/store/settings_store.hpp"
#include "screen_registry.hpp"
#include "screen_table.hpp"
#include "weapons/core/weapon_document.hpp"

namespace tarvels::app {

// A screen's controller while its frame is shown; destroying it ends the screen's
// behaviour (its callbacks hold it weakly).
class ScreenController {
 public:
  virtual ~ScreenController() = default;
};

class HomeScreen;
class SelectionScreen;
class DocumentScreenHost;
class TutorialBrowser;

struct AppContext {
  platform::Runtime* runtime = nullptr;
  std::function<std::unique_ptr<platform::SettingsStore>()> openStore;
  DeviceLayer* device = nullptr;
  // The device's activate and deactivate events, which the screens listen to.
  platform::EventDispatcher* deviceEvents = nullptr;
  const ScreenRegistry* registry = nullptr;
  Links links;
};

// The app's one document object: a 30-frame main timeline, one screen a frame,
// entered by label. It owns the store, the limits, the slots of the current
// weapon screen, the link controller and the device services.
// The weapons reach the document through their WeaponDocument view of it.
class AppDocument : public platform::MovieClip, public weapons::WeaponDocument {
 public:
  static std::shared_ptr<AppDocument> create(AppContext ctx);
  ~AppDocument() override;

  // --- the store ---
  platform::SettingsStore* mySharedObject = nullptr;
  // Every writer flushes after its writes; a failed flush is logged by the store.
  void flushStore();

  // --- limits and build constants, set in frame 1 ---
  int maxBulletsSpawned = 0;
  int maxSmokePuffsShells = 0;
  double maxFPSLimit = 0;
  double defaultYForWarningSymbol = 0;
  int systemVersion = 0;
  bool mollrakeSupported = false;

  // --- values other parts set ---
  bool cameraFlashIsSupported = false;
  bool cameraAccessNeeded = false;
  bool delayFunctionActive = false;
  int indexOfMenu = 0;

  // --- the link controller ---
  LinkController MollrakeConstructor;
  template <class T>
  std::shared_ptr<T> linkController() const {
    return std::static_pointer_cast<T>(MollrakeConstructor.object);
  }

  // --- slots of the current weapon screen (stage_Pistol, acc_M4_Menu_All, ...) ---
  std::shared_ptr<platform::DisplayObject> slot(const std::string& name) const;
  template <class T>
  std::shared_ptr<T> slotAs(const std::string& name) const {
    return std::dynamic_pointer_cast<T>(slot(name));
  }
  void setSlot(const std::string& name, std::shared_ptr<platform::DisplayObject> o);
  void emptySlot(const std::string& name);
  bool anySlotFilled() const;

  // --- placed objects of the frame shown, by instance name; throws when missing ---
  template <class T = platform::DisplayObject>
  std::shared_ptr<T> placed(const std::string& name) const {
    return part<T>(name);
  }

  // --- screen state of the home, selection and tutorial screens ---
  bool canExecuteFunctionsHome = false;
  bool canExecuteFunctionsSelection = false;
  bool canExecuteFunctionsTutorial = false;
  std::string gotoThisFrameFromSelectionMenu;
  std::string gotoThisFrameFromTutorial;
  // Names in carousel order (position p is element p - 1).
  std::vector<std::string> gunNameArray;

  // --- configured links (set when the home screen is entered) ---
  std::string crossSellLink, rateLink, tarvelsTundroLink, tarvelsLumorLink, faceBookLink,
      twitterLink, partnerStoreLink;
  // Opens a configured link through the device; only http(s) links are opened.
  void openLink(const std::string& url);

  // --- device services ---
  void initializeCamera();
  void turnOnFlash() override;
  void turnOffFlash() override;
  double bulletsSpawnedLimit() const override { return maxBulletsSpawned; }
  double smokePuffsShellsLimit() const override { return maxSmokePuffsShells; }
  // The grenade screen is the fuse's one writer; the grenade reads it at every reset and arming.
  int delayTimeGrenade() const override { return delayTimeGrenade_; }
  void setDelayTimeGrenade(int seconds) { delayTimeGrenade_ = seconds; }
  std::shared_ptr<platform::DisplayObject> slotObject(const std::string& name) const override {
    return slot(name);
  }
  void postLinkCommand(weapons::LinkCommand c) override;
  // A weapon screen's link option applied (on or off).
  void applyLinkOption(bool on);
  // A weapon screen left: the link lets go of its clip and stops.
  void linkScreenLeft();
  void fl_makeFlashCall();
  void fl_killFlashCall();
  void stage_activateFlashHandler();
  void stage_deactivateFlashHandler();
  void checkRotation();
  // Cancels the device's own orientation changes.
  void onOrientationChanging(platform::Event& e);
  void onOrientationChange(platform::Event& e);
  void applyOrientation(int code);
  void quitApp();

  // --- start-up and keys ---
  void delayBeforeProperLaunch();
  void onBackKeyDown(platform::KeyboardEvent& e);

  // --- screens ---
  // The end of every leave: remove every display child from the bottom, then go.
  void removeAllDisplayChildren();
  void gotoScreen(const std::string& label);
  // The leave of a weapon screen after its controller cleared its own flag:
  // every tween and delayed call stops, the screen's listeners go, the
  // companions and then the clip are torn down (their slots emptied), a held
  // camera is released, the display is emptied and "weaponSelect" entered.
  void leaveWeaponScreen(const std::function<void()>& removeScreenListeners = {});
  void setFrameRate(double fps);

  platform::Runtime& runtime() const { return *ctx_.runtime; }
  DeviceLayer& device() const { return *ctx_.device; }
  platform::EventDispatcher& deviceEvents() const { return *ctx_.deviceEvents; }
  const ScreenRegistry& registry() const { return *ctx_.registry; }
  const Links& links() const { return ctx_.links; }
  ScreenController* screen() const { return screen_.get(); }
  // A weapon screen's controller, kept until the screen is left.
  void holdScreen(std::shared_ptr<void> controller);
  DocumentScreenHost& screenHost();
  HomeScreen* homeScreen() const;
  SelectionScreen* selectionScreen() const;
  TutorialBrowser* tutorialBrowser() const;

  // Used by the controllers.
  std::weak_ptr<AppDocument> weakSelf() {
    return std::static_pointer_cast<AppDocument>(shared_from_this());
  }

 private:
  int delayTimeGrenade_ = 0;
  AppDocument(std::shared_ptr<const platform::SymbolDef> def, AppContext ctx);
  void registerFrameScripts();
  void frame1();
  void frame2();
  void enterWeaponFrame(const WeaponScreenRow& row);
  void placeLayout(const std::string& label);
  std::shared_ptr<platform::DisplayObject> makePart(const PartFactory* f, std::string_view className,
                                                    bool& known) const;
  void tearDownWeaponParts();
  void setUpPart(const PartFactory* f, platform::DisplayObject& o) const;
  void guardCamera(const char* prefix, const std::function<void()>& call);

  AppContext ctx_;
  std::unique_ptr<platform::SettingsStore> store_;
  std::shared_ptr<platform::Timer> splashTimer_;
  // The document's own frame scripts, listeners, timer and device notices.
  platform::OwnerScope scope_{this, &ctx_.runtime->tweens};
  std::shared_ptr<ScreenController> screen_;
  std::unique_ptr<DocumentScreenHost> screenHost_;
  std::map<std::string, std::shared_ptr<platform::DisplayObject>> slots_;
  // Slots filled by the current weapon frame, in creation order, with their factories.
  struct MadePart {
    std::string slot;
    const PartFactory* factory;
  };
  std::vector<MadePart> weaponParts_;
  bool perspectiveSet_ = false;
};

// Scales o (keeping its proportions) and moves it so that what it shows, in space's
// units, fills box one way and is centred in it. With scaleOf, o takes the scale
// that fits what scaleOf shows in its parent's units, from scaleOf's own scale.
// Nothing changes when o shows nothing.
void fitByWhatItShows(platform::DisplayObject& o, const platform::DisplayObject& space, const platform::Rect& box,
                      const platform::DisplayObject* scaleOf = nullptr);

// The symbol of the document when no drawing provides one: 30 labelled, empty frames.
platform::SymbolDef defaultDocumentSymbol();

}  // namespace tarvels::app
