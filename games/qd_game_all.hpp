#pragma once
#include <memory>
#include <optional>

#include "audio_delay_calibrator.hpp"
#include "quick_draw_game.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::games {

// The quick-draw game of the M9 screen: the user readies the pistol, points
// the device straight down and holds still; after a random wait a beep sounds,
// and the time from it (less the calibrated audio delay) to the trigger touch
// is shown. While the device points down the pistol's trigger is held dead.
class QDGameAll : public QuickDrawGameBase {
 public:
  static constexpr const char* kClassName = "QDGameAll";
  static constexpr const char* kPistolSlot = "stage_M9";
  // Accelerometer intervals in ms: watching, an attempt under way, idle.
  static constexpr std::int64_t kWatchMs = 100, kAttemptMs = 5, kIdleMs = 1'000'000'000;

  explicit QDGameAll(platform::Runtime& rt);
  ~QDGameAll() override;

  // ---- the pistol's report
  void traceTimerResults() override;

  // ---- the attempt's steps
  void accelerometerUpdate(double x, double y, double z);
  void startCountDown();
  void beepToStartTimer();
  void launchTimer();
  void setGunHasMovedFalse();
  void readyWeaponReadout() override;
  void speedUpQDGameAccelRate() { requestInterval(kWatchMs); }
  void ultraSpeedUpQDGameAccelRate() { requestInterval(kAttemptMs); }
  void slowDownQDGameAccelRate() { requestInterval(kIdleMs); }
  void killAllEventsOfQDGame() { cleanup(); }
  void stage_deactivateSaveAndKillSound();

  AudioDelayCalibrator& calibrator() { return *calibrator_; }

  // ---- the attempt's fields
  std::int64_t accelUpdateIntQuickDraw = kWatchMs;
  double XaxisAccel = 0, YaxisAccel = 0, ZaxisAccel = 0;
  // Empty until the first reading; empty counts as 0.
  std::optional<double> XaxisAccelPrev, YaxisAccelPrev, ZaxisAccelPrev;
  bool gameCanStart = false, countDownStarted = false, gameActive = false, goTime = false, gunHasMoved = false;
  double randomDelayTimeBeforeBeep = 0;
  double reactionStartTime = 0, reactionEndTime = 0, reactionTime = 0;

 protected:
  void onSetUp() override;
  void onTeardown() override;
  void onDeactivate() override { stage_deactivateSaveAndKillSound(); }
  void slowDownAccelRate() override { slowDownQDGameAccelRate(); }
  void speedUpAccelRate() override { speedUpQDGameAccelRate(); }
  void companionHidden() override;
  // The pistol picture faces the way the hand holds the M9.
  void setLeftyFlip(bool left) override;

 private:
  void requestInterval(std::int64_t ms);
  void setText(std::string_view text);
  // rotation as the right hand sees it; the left hand's is its mirror.
  void pistolPose(int frame, double rotation);
  void abandonAttempt();
  weapons::WeaponClip* pistol() const;

  std::shared_ptr<platform::MovieClip> board_, graphic_, adjButton_;
  std::shared_ptr<platform::TextField> readout_, instructions_;
  std::unique_ptr<AudioDelayCalibrator> calibrator_;
  double poseRotation_ = 0;
};

void registerQDGameAll(screens::CompanionRegistry& registry);

}  // namespace tarvels::games
