#pragma once
#include <array>
#include <memory>
#include <string>

#include "app_document.hpp"
#include "platform/base/timer.hpp"
#include "platform/tween/owner_scope.hpp"

namespace tarvels::app {

// The home screen and its settings menu, one controller (buildHomeSettingsMenu):
// the drifting picture, the rotating banner, the link buttons, the visit
// counter with its popups, Close with its quit popup, Select, and the menu
// of app-wide switches opened by the gear or the MENU key.
class HomeScreen : public ScreenController, public std::enable_shared_from_this<HomeScreen> {
 public:
  using Clip = std::shared_ptr<platform::MovieClip>;
  using Obj = std::shared_ptr<platform::DisplayObject>;

  static std::shared_ptr<HomeScreen> build(AppDocument& doc);
  ~HomeScreen() override;

  // Placed parts of the home frame.
  Obj homeBkgd, homeHero, homeShadow01, homeShadow02, homeShadow03;
  Clip homeSelectTarvel, homeCloseApp, homeFacebook, homeTwitter, homeRate;
  Obj clickHere_Hint02;
  Obj homeLeftBracket, homeRightBracket;
  Clip homeMsg01;
  Obj adBannerShadow;
  Clip gear_Settings, settings_Menu_All_Home;
  Obj homeBlackOut;
  Clip rateAll, quitAll, crossPromoteTundroAll, crossPromoteLumorAll;
  // The menu's options panel.
  Clip settings_tab_Options_01;
  std::array<Clip, 4> rotationButtons;
  Clip settings_btn_ResetAll, settings_btn_ResetWarnings, settings_btn_FlashOn, settings_btn_FlashOff,
      settings_btn_FlickerFlashOn, settings_btn_SmokeOn, settings_btn_SmokeOff;
  std::shared_ptr<platform::TextField> settings_txt_Flash;
  Obj settings_btn_Save, settings_btn_Cancel;

  // Screen state.
  int visitCount = 0;
  double closeAnimationSpeed = 0.25;
  double lastAnimationSpeed = 0.3;
  std::string moveToThisFrameFromHome = "weaponSelect";
  double homeFaceBookX = 0, homeTwitterX = 0, homeRateX = 0, homeShadowX = 0;
  double quitAllInitialWidth = 0, quitAllInitialHeight = 0;
  int grayOutBoxIndex = 0;
  int maxFrameLength = 1;
  int randomFrame = 1;
  std::shared_ptr<platform::Timer> messageTimer;
  // Menu state.
  int rotate180 = 1;
  bool menuIsActive = false;
  bool menuOpen() const { return settings_Menu_All_Home->visible; }

  // Banner.
  static bool isAdvertLabel(const std::string& label);
  void onMessageTick();
  void advanceBanner();
  void fl_homeUpgradeLink();
  // Popups.
  void showPopup(const Clip& popup);
  void acceptPopup(const Clip& popup);
  void declinePopup(const Clip& popup, double seconds);
  bool anyPopupShown() const;
  // Leave.
  void leaveHome();
  // Menu.
  void clickToLoadHomeMenu();
  void activateMenu();
  void deactivateMenu();
  void loadSharedObjects();
  void UpdateCheckboxes();
  void reOrientSettingsMenu();
  void switchRotation(int n);
  void saveOptions();
  void cancelOptions();
  void onMenuKeyDown(platform::KeyboardEvent& e);
  void onMenuKeyUp(platform::KeyboardEvent& e);

 private:
  explicit HomeScreen(AppDocument& doc) : doc_(doc) {}
  void bindParts();
  void enter();
  void buildHomeSettingsMenu();
  void entranceAnimation();
  void startDrift();
  void countVisit();
  void buildMenu();
  void resetSwitches();
  void pressSwitch(const Clip& button);
  void spinGear();
  void tearDown();

  AppDocument& doc_;
  // Everything the screen starts; its callbacks may use the screen directly.
  platform::OwnerScope scope_{this, &doc_.runtime().tweens};
  platform::OwnerScope::Tweens tw() { return scope_.tweens(); }
  std::array<double, 4> popupW_{}, popupH_{};
  int popupIndex(const Clip& popup) const;
};

}  // namespace tarvels::app
