#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/timer.hpp"
#include "platform/core/stage.hpp"
#include "platform/tween/owner_scope.hpp"
#include "companion.hpp"
#include "screen_host.hpp"
#include "screen_settings.hpp"
#include "weapon_menu_config.hpp"

namespace tarvels::screens {

// Everything on a weapon screen but the weapon: the settings menu and its
// stored settings, zoom and layout, left-hand mirroring, orientation, status
// icons, hardware keys, the start action, the companion and the exit. One
// class for every screen, set by the screen's WeaponMenuConfig row. It is
// the site its companion reaches the screen through.
class WeaponScreenController : public std::enable_shared_from_this<WeaponScreenController>, private CompanionSite {
 public:
  static std::shared_ptr<WeaponScreenController> create(ScreenHost& host, const WeaponMenuConfig& row);
  ~WeaponScreenController();
  WeaponScreenController(const WeaponScreenController&) = delete;
  WeaponScreenController& operator=(const WeaponScreenController&) = delete;

  // The build, once. Without the screen's placed instances or its clip the
  // screen cannot run: it is left at once for the weapon selection.
  void build();

  // ---- state, for the hosts and tests
  const WeaponMenuConfig& row() const { return row_; }
  const ScreenSettings& settings() const override { return settings_; }
  ScreenSettings& editSettings() { return settings_; }
  bool zoomedOnGun() const { return zoomedOnGun_; }
  int activeTab() const { return activeTab_; }
  bool menuIsActive() const { return menuIsActive_; }
  bool canExecuteFunctions() const { return canExecuteFunctions_; }
  bool menuOpen() const;
  bool scaling() const { return scaleTimer_ && scaleTimer_->running(); }
  int companionShown() const { return companion_ ? companion_->shownFlag() : 0; }
  bool hasCompanion() const { return companion_ != nullptr; }
  const std::shared_ptr<weapons::WeaponClip>& stageGun() const { return stageGun_; }
  // The weapon's displayed size at its present scale, from its own drawing.
  double gunWidth() const;
  double gunHeight() const;

  // ---- menu, settings and exit
  void activateMenu();
  void deactivateMenu();
  void clickToLoadMenu();
  void saveOptions();
  void cancelOptions();
  void backToSelectionScreen() { removeEverythingAndGoBack(); }
  void removeEverythingAndGoBack();
  void loadSharedObjects();
  void UpdateCheckboxes();
  void onKeyDown(platform::KeyboardEvent& e);
  void onMenuKeyUp(platform::KeyboardEvent& e);
  void unloadMagOnStart();
  void resetAutoReloadValue();

  // ---- tabs and options
  void switchToTab(int tab);
  void switchTabs();
  void toggleOption(Option o);  // the toggle rule, by the button's frame
  void switchShowHints() { toggleCode(settings_.showHints, "settings_btn_Hints"); }
  void switchDimGear();
  void switchLeftyFlip() { toggleCode(settings_.leftyFlip, "settings_btn_Lefty"); }
  void switchRotation(int code);
  void switchEnableCamera();
  void reOrientSettingsMenu();

  // ---- layout
  void UpdateSizeAndLocation();
  void hideLockOutAndUpdateRecoilX();
  void clickToZoomIn();
  void clickToZoomOut();
  void scaleGunStart(bool up);
  void scaleGunStop();
  void scaleUpAndDown();

  // ---- status icons, every frame
  void runStatusRule();

  // Scale bounds: the weapon's displayed width stays within these.
  double minGunWidth() const;
  double maxGunWidth() const;

 private:
  WeaponScreenController(ScreenHost& host, const WeaponMenuConfig& row);

  std::shared_ptr<platform::DisplayObject> menuPart(const std::string& name) const;
  void setFrame(const std::string& part, int frame);
  void setVisible(const std::string& part, bool v);
  void toggleCode(int& code, const std::string& button);
  void turnToFullCircle(const std::shared_ptr<platform::DisplayObject>& o);
  void updateRestPosition();
  void applyAmmunition();
  void applyTorch();
  bool companionOwnsHudButtons() const { return companion_ && companion_->ownsHudButtons(); }
  // ---- what the companion reaches of the screen
  weapons::WeaponClip& weapon() const override { return *stageGun_; }
  const CompanionEntry& entry() const override { return row_.companion(); }
  ScreenHost& host() const override { return host_; }
  std::vector<std::shared_ptr<platform::DisplayObject>> hudButtons() const override;
  double buttonColumn(bool left) const override { return left ? row_.buttonColumnLeft : row_.buttonColumnRight; }
  // Until the start settles, and while a layout runs, their end places the row
  // for where the weapon comes to stand.
  void companionMoved() override {
    if (canExecuteFunctions_ && startSettled_ && !(lockOutOverlay_ && lockOutOverlay_->visible)) placeStatusRow();
  }
  void poseHeatGauge(const weapons::HeatGaugePose& pose);
  void stopDrags();
  void setStatusRowTakesTouches(bool v);
  // A folding stock folded where the row has a folded wide set.
  bool stockFolded() const;
  const ZoomLayout& currentLayout() const;
  ZoomLayout& currentLayout();
  // The unlimited option set as the weapon's folding stock stands; false
  // where the weapon has no stock that stands for it.
  bool followStock();
  std::shared_ptr<platform::TextField> fuseField() const;
  void applyFuseDelay();
  void endFuseEdit();
  platform::Rect stageBounds() const;
  // The status row: its held place is the right hand's, mirrored about the
  // stage's middle in the left; shown, it is moved along its row clear of the
  // listed controls' drawings where the weapon stands at (x, y, scale), and
  // clear of a shown companion's boards.
  double mirroredStatusX(double x) const;
  platform::Point statusRowPlace(double gunX, double gunY, double scaleX, double scaleY) const;
  void placeStatusRow();  // for the weapon as it stands

  // A delayed call of the controller under name; it runs only while the
  // controller lives, so f may use the controller directly.
  void later(double seconds, const char* name, std::function<void()> f);

  ScreenHost& host_;
  const WeaponMenuConfig& row_;
  platform::Runtime& rt_;

  std::shared_ptr<platform::MovieClip> settingsMenu_;
  std::shared_ptr<platform::DisplayObject> gearSettings_, zoomIn_Btn_, zoomOut_Btn_, lockOutOverlay_;
  std::shared_ptr<platform::DisplayObject> qdGame_;
  std::shared_ptr<platform::MovieClip> warningSymbols_;
  std::shared_ptr<weapons::WeaponClip> stageGun_;
  std::shared_ptr<Companion> companion_;
  std::vector<std::pair<std::string, std::shared_ptr<platform::DisplayObject>>> menuParts_;
  // The heat gauge of the belt-fed guns' overlay (null elsewhere).
  std::shared_ptr<platform::DisplayObject> gaugeNeedleYellow_, gaugeNeedleGray_, gaugeFaceYellow_;

  ScreenSettings settings_;
  double naturalWidth_ = 1, naturalHeight_ = 1;
  bool zoomedOnGun_ = true;
  int activeTab_ = 1;
  bool scaleUp_ = true;
  std::shared_ptr<platform::Timer> scaleTimer_;
  bool menuIsActive_ = false;
  bool canExecuteFunctions_ = false;
  bool built_ = false;
  bool left_ = false;
  bool statusRowLeft_ = false;     // the hand the status row was last placed for
  bool statusRowDragged_ = false;  // moved by a finger since the menu opened
  bool startSettled_ = false;

  // What the screen starts, and apart from it the host's key and device
  // listeners, which stay until the very end of the exit.
  platform::OwnerScope scope_{this, &rt_.tweens};
  platform::OwnerScope keys_{this};
  bool keysRegistered_ = false;
};

}  // namespace tarvels::screens
