/*
 * Turns accelerometer readings into the position of a dot and grades shots by where that dot
 * stands. Each reading is stored as the newest and also queued for a delayed comparison, which
 * sends the dot towards a point worked out from the change between the two. A shot reads the dot's
 * position, sets the grade, streak and hole from it, then idles the sensor and centres the dot, so
 * the next shot needs arming again. The sound setting is shared by the voices and the volume
 * button.
 */
#include "target_all.hpp"

#include <cmath>

#include "game_keys.hpp"
#include "game_texts.hpp"

namespace tarvels::games {

namespace {
namespace TE = platform::TouchEvents;
using platform::MovieClip;

constexpr double kCompareAfter = 0.1, kDotTween = 0.3, kWarningFade = 0.35, kWarningSquare = 150;
constexpr double kMoveScale = 800000;
constexpr double kVoiceAfter = 1, kStreakAfter = 3, kOlderHoleAlpha = 0.5;
constexpr int kFive = 5, kTen = 10;
const char* const kCompare = "compareMove";
// The target, dot, holes and warning stand on one face, in its units.
const char* const kFace = "steadyShot_Face.";
}  // namespace

void registerTargetAll(screens::CompanionRegistry& registry) {
  registry.addCompanion(targetAll::kClassName, gameClassOf<targetAll>());
}

targetAll::targetAll(platform::Runtime& rt) : SteadyShotGameBase(rt, kClassName) {
  tracker_ = part(kFace + std::string("steadyShot_Tracker"));
  warning_ = part(kFace + std::string("target_OutOfBoundsWarning"));
  holes_ = part<MovieClip>(kFace + std::string("bulletHoleContainer"));
  readout_ = part<platform::TextField>("hitReadout");
  clearBtn_ = part<MovieClip>("target_Clear_Btn");
  volumeBtn_ = part<MovieClip>("target_Volume_Btn");
}

void targetAll::onSetUp() {
  requestInterval(kIdleMs);
  steadyShoStreakCount = 0;
  sounds().create({"Perfect", "Good", "Decent", "Miss", "FiveInARow", "TenInARow", "HYB_Erase_Sound"});
  steadyShotSoundOn = static_cast<int>(readInt(keys::kSteadyShotSoundOn, 2, 1, 2));
  // Besides setting the button's picture, this writes the value just read back to storage.
  applyVolume();
  listen(clearBtn_, TE::TOUCH_TAP, "clickToClear", [this] { clickToClear(); });
  listen(volumeBtn_, TE::TOUCH_TAP, "toggleVolume", [this] { toggleVolume(); });
  if (auto* a = accelerometer()) {
    a->setRequestedUpdateInterval(kIdleMs);
    scope_.listen<platform::AccelerometerEvent>(*a, platform::AccelerometerEvent::UPDATE, "accelerometerUpdate",
                                                [this](platform::AccelerometerEvent& e) {
                                                  accelerometerUpdate(e.accelerationX, e.accelerationY,
                                                                      e.accelerationZ);
                                                });
  }
  const std::shared_ptr<platform::DisplayObject> still[] = {part(kFace + std::string("steadyShot_Target")), tracker_,
                                                             warning_, holes_, readout_};
  for (const auto& p : still) {
    // These parts are for display and take no touches; a container's children have their own
    // switch.
    p->mouseEnabled = false;
    if (auto* c = p->asContainer()) c->mouseChildren = false;
  }
}

void targetAll::requestInterval(std::int64_t ms) {
  // The field records the requested interval even when there is no accelerometer to pass it to.
  accelUpdateIntervalSteadyShot = ms;
  if (auto* a = accelerometer()) a->setRequestedUpdateInterval(ms);
}

void targetAll::centreDot() {
  // A tween still running would carry the dot away again after it is centred, so it is killed
  // first.
  runtime().tweens.killTweensOf(tracker_.get());
  tracker_->x = 0;
  tracker_->y = 0;
}

void targetAll::speedUpHYBGameAccelRate() {
  requestInterval(kArmedMs);
  centreDot();
}

// Disarmed, the comparisons still pending go too, so none moves the dot off the centre.
void targetAll::slowDownHYBGameAccelRate() {
  requestInterval(kIdleMs);
  cancel(kCompare);
  centreDot();
}

void targetAll::accelerometerUpdate(double x, double y, double z) {
  previousMoveX = x;
  previousMoveY = y;
  previousMoveZ = z;
  // The lambda keeps this reading by value while previousMoveX, Y and Z go on being overwritten.
  // When compareMove() runs, its arguments are therefore the older reading and the previousMove
  // fields the newest one.
  after(kCompareAfter, kCompare, [this, x, y, z] { compareMove(x, y, z); });
}

void targetAll::compareMove(double x, double y, double z) {
  currentMoveZ = std::abs(z - previousMoveZ);
  // Tests where the dot is now, before the tween below moves it, so the warning follows the dot's
  // position and not its new destination.
  const bool inside = std::abs(tracker_->x) < kWarningSquare && std::abs(tracker_->y) < kWarningSquare;
  // The change in z scales both axes. A z change of 0.01 gives k = 8000, so an x difference of
  // 0.005 sends the dot to x = 40; with no change in z it heads for the centre whatever x and y
  // did.
  const double k = kMoveScale * currentMoveZ;
  tweens().to(tracker_, kDotTween, {{"x", (x - previousMoveX) * k}, {"y", (y - previousMoveY) * k}});
  tweens().to(warning_, kWarningFade, {{"alpha", inside ? 0.0 : 1.0}});
}

void targetAll::markBulletHole() {
  const double dx = tracker_->x, dy = tracker_->y;
  const double d = std::hypot(dx, dy);
  std::string_view grade;
  const char* voice = nullptr;
  // Limits are inclusive and tried from the smallest outwards: a dot at (30, 40) is 50 from the
  // centre, past kPerfect but within kGood. Any grade below perfect ends the streak.
  if (d <= kPerfect) {
    grade = texts::kPerfect;
    voice = "Perfect";
    ++steadyShoStreakCount;
  } else {
    steadyShoStreakCount = 0;
    if (d <= kGood) {
      grade = texts::kGood;
      voice = "Good";
    } else if (d <= kDecent) {
      grade = texts::kDecent;
      voice = "Decent";
    } else {
      grade = texts::kMiss;
      voice = "Miss";
    }
  }
  readout_->setText(std::string(grade));
  // Whether the grade is spoken is settled at the shot, while streakMessage() looks at the setting
  // when it runs.
  if (steadyShotSoundOn == 2) after(kVoiceAfter, "playGradeVoice", [this, voice] { playCue(voice); });
  // Equality makes each streak message come once, at exactly five and ten; the count returns to 0
  // when the tenth's delayed message runs.
  if (d <= kPerfect && steadyShoStreakCount == kFive)
    after(kStreakAfter, "fiveInARow", [this] { streakMessage(texts::kFiveInARow, "FiveInARow", false); });
  if (d <= kPerfect && steadyShoStreakCount == kTen)
    after(kStreakAfter, "tenInARow", [this] { streakMessage(texts::kTenInARow, "TenInARow", true); });

  // The last hole is dimmed before a new one is added, so the latest stands out. A shot beyond
  // kHoleLimit dims it too but adds none: at (120, 120) the distance is about 170, so no hole is
  // made although the dot is inside the warning square.
  if (holes_->numChildren() > 0) holes_->getChildAt(holes_->numChildren() - 1)->alpha = kOlderHoleAlpha;
  if (d <= kHoleLimit) {
    auto hole = runtime().classes.create("targetBulletHole");
    hole->x = dx;
    hole->y = dy;
    hole->mouseEnabled = false;
    holes_->addChild(hole);
  }
  slowDownHYBGameAccelRate();
}

void targetAll::streakMessage(std::string_view text, const char* voice, bool resets) {
  readout_->setText(std::string(text));
  if (resets) steadyShoStreakCount = 0;
  if (steadyShotSoundOn == 2) playCue(voice);
}

void targetAll::clickToClear() {
  holes_->removeChildren();
  readout_->setText(std::string(texts::kTryAgain));
  // The erase sound depends on the game taking part, not on the sound setting.
  if (steadyShotGameActive == 2) playCue("HYB_Erase_Sound");
}

void targetAll::toggleVolume() {
  steadyShotSoundOn = steadyShotSoundOn == 2 ? 1 : 2;
  applyVolume();
}

void targetAll::applyVolume() {
  volumeBtn_->gotoAndStop(steadyShotSoundOn == 1 ? "volumeOff" : "volumeOn");
  writeInt(keys::kSteadyShotSoundOn, steadyShotSoundOn);
}

}  // namespace tarvels::games
