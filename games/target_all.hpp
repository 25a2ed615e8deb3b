#pragma once
#include <memory>

#include "steady_shot_game.hpp"

namespace tarvels::games {

// The steady-shot target game of the M700 screen: while a live round is
// chambered with the bolt down, a red dot follows the device's small
// movements; each shot is graded by the dot's distance from the target's
// centre, spoken when the voice is on, marked with a hole and counted towards
// a streak of perfect shots. After each shot the sensor goes idle.
class targetAll : public SteadyShotGameBase {
 public:
  static constexpr const char* kClassName = "targetAll";
  // Accelerometer intervals in ms: armed and idle.
  static constexpr std::int64_t kArmedMs = 25, kIdleMs = 1'000'000'000;
  // Grade limits, in the game's units from the target's centre; no hole beyond the last.
  static constexpr double kPerfect = 8, kGood = 56, kDecent = 107, kHoleLimit = 150;

  explicit targetAll(platform::Runtime& rt);

  // ---- the rifle's reports
  void speedUpHYBGameAccelRate() override;
  void markBulletHole() override;

  void slowDownHYBGameAccelRate();
  void killAllEventsOfHYBGame() { cleanup(); }
  void accelerometerUpdate(double x, double y, double z);
  void clickToClear();
  void toggleVolume();

  std::int64_t accelUpdateIntervalSteadyShot = kIdleMs;
  int steadyShotSoundOn = 2;
  double previousMoveX = 0, previousMoveY = 0, previousMoveZ = 0;
  double currentMoveZ = 0;
  int steadyShoStreakCount = 0;

  const std::shared_ptr<platform::DisplayObject>& tracker() const { return tracker_; }

 protected:
  void onSetUp() override;
  void onTeardown() override { slowDownHYBGameAccelRate(); }
  void slowDownAccelRate() override { slowDownHYBGameAccelRate(); }
  void speedUpAccelRate() override { speedUpHYBGameAccelRate(); }

 private:
  void requestInterval(std::int64_t ms);
  void applyVolume();
  void compareMove(double x, double y, double z);
  void streakMessage(std::string_view text, const char* voice, bool resets);
  void centreDot();

  std::shared_ptr<platform::DisplayObject> tracker_, warning_;
  std::shared_ptr<platform::MovieClip> holes_, clearBtn_, volumeBtn_;
  std::shared_ptr<platform::TextField> readout_;
};

void registerTargetAll(screens::CompanionRegistry& registry);

}  // namespace tarvels::games
