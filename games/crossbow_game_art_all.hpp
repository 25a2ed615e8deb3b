#pragma once
#include <memory>
#include <vector>

#include "crossbow_game.hpp"
#include "platform/base/timer.hpp"

namespace tarvels::games {

// The crossbow's balloon game: a side view of a crossbow that the user aims
// and fires at a swinging tyre, rising balloons and a falling apple, with
// arrows that fly under gravity. It takes turns with the crossbow clip: the
// clip hands the loaded bow over, and after each arrow the scene either
// re-cocks its own crossbow (in-game auto reload) or hands back a second
// later. Its side panel (crossbow_Game_Controls_All, a drawing in its own
// slot) shows the score and shots and holds Clear, auto reload and the rules.
class crossbow_Game_Art_All : public CrossbowGameBase {
 public:
  static constexpr const char* kClassName = "crossbow_Game_Art_All";
  static constexpr const char* kPanelSlot = "game_Menu_Crossbow_All";
  static constexpr const char* kStatusOverlay = "warningSymbolsCrossbow";
  static constexpr double kFlightTickMs = 5;
  // A flight that meets nothing ends after this long.
  static constexpr double kLongestFlightMs = 10000;
  static constexpr int kMostGroundArrows = 6, kMostTyreArrows = 12, kMostBalloonsListed = 10;
  // The tyre's hit shape counts where its alpha is at least 0.1.
  static constexpr int kTyreAlphaThreshold = 26;

  explicit crossbow_Game_Art_All(platform::Runtime& rt);

  // ---- the screen's calls and the scene's own steps
  void startGame() override;
  void stopGame() override;
  void clearGame() override;
  void generateBalloon();
  void switchToBowTopView() override;
  void updateArrowDepartureParameters() override;
  void killAllEvents();
  void fireArrow();
  void flightTick();
  void startAppleGrowth();

  // ---- the panel's buttons
  void clickToClear();
  void toggleAutoReload();
  void toggleRules();

  bool gameActive = false, autoReload = false, showHints = false, isCocked = true;
  static constexpr int fireVelocity = 90;
  static constexpr double degreeToRadRatio = 0.0175;
  double fireAngle = 0, xVelocity = 0, yVelocity = 0;
  double prevFingerY = 0;
  double fireBtnOrigWidth = 0, fireBtnOrigHeight = 0, fireBtnPressWidth = 0, fireBtnPressHeight = 0;
  double crossbowInitialX = 0;
  std::vector<std::shared_ptr<platform::MovieClip>> balloonArray;
  bool canHitApple = false, appleToFollowArrow = false;
  double initialAppleWidth = 0, initialAppleHeight = 0, initialAppleY = 0;
  int scoreCount = 0, shotCount = 0;
  int crossBowGameAutoReload = 1, crossBowGameRulesActive = 2;
  std::shared_ptr<platform::Timer> flightTimer;

  bool inFlight() const { return flightTimer && flightTimer->running(); }

 protected:
  void onSetUp() override;
  void onTeardown() override { killAllEvents(); }
  void setGameActive(bool on) override;
  void setShowHints(bool on) override;
  void setControlsShown(bool shown) override;

 private:
  // Wired once the panel stands in its slot (the screen makes it after the scene).
  void wirePanel();
  void applyAutoReload();
  void applyRules(double seconds);
  void endShot();
  void endFlight();
  void stickInGround();
  void stickInTyre();
  void hitApple();
  void dropApple();
  void breakApple();
  void popUp(const char* symbol, double x, double y);
  void addScore(int points, const char* symbol, double x, double y);
  void showReadouts();
  void recoil();
  void swingTyre(double to);
  bool boxesMeet(const platform::DisplayObject& a, const platform::DisplayObject& b) const;
  bool arrowMeetsTyre() const;
  void setText(const std::shared_ptr<platform::TextField>& f, const std::string& text);

  std::shared_ptr<platform::MovieClip> crossbow_, arrow_, fireBtn_, angleBtn_, tyre_, tyreArrows_, apple_, ground_;
  std::shared_ptr<platform::MovieClip> groundArrows_, balloons_, box_, scores_;
  std::shared_ptr<platform::DisplayObject> arrowTip_, tyreArt_, crossbowArrowMark_;
  std::shared_ptr<platform::MovieClip> panel_;
  std::shared_ptr<platform::TextField> scoreText_, shotsText_;
  double flightStartMs_ = 0;
};

void registerCrossbowGame(screens::CompanionRegistry& registry);

}  // namespace tarvels::games
