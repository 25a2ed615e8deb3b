#include <gtest/gtest.h>

#include <cmath>

#include "game_rig.hpp"
#include "games/game_texts.hpp"
#include "games/target_all.hpp"

namespace tarvels::games::testing {
namespace {

using platform::MovieClip;

// The M700's screen with its steady-shot target, the rifle's reports made as the rifle makes them.
class SteadyShot : public GameRig<targetAll> {
 public:
  SteadyShot() : GameRig({"weapon09", "steadyShot_All", "stage_M700"}) {}

  DisplayObject& dot() { return *game->tracker(); }
  std::string readout() { return text("hitReadout"); }
  MovieClip& holes() { return *std::dynamic_pointer_cast<MovieClip>(part("steadyShot_Face.bulletHoleContainer")); }
  std::string volumeLabel() { return std::dynamic_pointer_cast<MovieClip>(part("target_Volume_Btn"))->currentLabel(); }
  // A shot with the dot at (x, y).
  void shootAt(double x, double y) {
    game->speedUpHYBGameAccelRate();
    dot().x = x;
    dot().y = y;
    game->markBulletHole();
  }
};

// Beside the rifle at either zoom and in either hand, the target, its readout
// and its buttons leave the M700's muzzle and trigger in view, and each button
// takes a fingertip on the stage.
TEST_F(SteadyShot, TheBoardLeavesTheMuzzleAndTheTriggerInView) {
  for (bool left : {false, true})
    for (bool tight : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (left ? "left hand" : "right hand") << (tight ? ", tight" : ", wide"));
      enter([left](auto& st) { st.setInt("leftyFlipData", left ? 1 : 0); });
      if (!tight) {
        h->tap("zoomOut");
        h->advance(800);
      }
      const auto stage = platform::Rect::of(0, 0, h->stage().stageWidth, h->stage().stageHeight);
      const auto muzzle = gun->findByPath("mc_FireBurst")->localToGlobal({0, 0});
      const auto trigger = platform::visibleBounds(*gun->findByPath("mc_Trigger"), nullptr);
      EXPECT_TRUE(stage.contains(muzzle)) << "muzzle at " << muzzle.x << ", " << muzzle.y;
      shootAt(0, 0);  // a grade in the readout
      for (const char* p : {"steadyShot_Face", "hitReadout", "target_Clear_Btn", "target_Volume_Btn"}) {
        auto b = platform::visibleBounds(*part(p), nullptr);
        EXPECT_FALSE(b.contains(muzzle)) << p << " over the muzzle";
        EXPECT_FALSE(b.intersects(trigger)) << p << " over the trigger";
      }
      for (const char* p : {"target_Clear_Btn", "target_Volume_Btn"}) {
        auto b = platform::visibleBounds(*part(p), nullptr);
        EXPECT_GE(b.w, 40) << p;
        EXPECT_GE(b.h, 40) << p;
        EXPECT_TRUE(stage.contains({b.x, b.y}) && stage.contains({b.right(), b.bottom()})) << p << " off the stage";
      }
    }
}

TEST_F(SteadyShot, TheDotFollowsTheChangeInTiltTimesTheChangeAlongZ) {
  enter();
  game->speedUpHYBGameAccelRate();
  EXPECT_EQ(game->accelUpdateIntervalSteadyShot, targetAll::kArmedMs);
  // A steady drift: each reading a third of 0.01 g less on x and z than the
  // one before, so every comparison (with the reading three later, the newest
  // when it runs) sees 0.01 on both: 0.01 x 800000 x 0.01.
  for (int k = 0; k < 40; ++k) {
    h->tilt(0.1 - 0.01 / 3 * k, 0, 1.1 - 0.01 / 3 * k);
    h->advance(25);
  }
  EXPECT_NEAR(dot().x, 80, 0.01);
  EXPECT_NEAR(dot().y, 0, 1e-6);
  // Held still, the dot goes back to the centre.
  h->advance(1000);
  EXPECT_NEAR(dot().x, 0, 0.01);
}

TEST_F(SteadyShot, EachShotIsGradedMarkedAndDisarms) {
  enter();
  struct Case {
    double x, y;
    std::string_view grade;
    const char* voice;
    bool hole;
  };
  const Case cases[] = {{8, 0, texts::kPerfect, "Perfect", true},
                        {0, -56, texts::kGood, "Good", true},
                        {-107, 0, texts::kDecent, "Decent", true},
                        {90, 120, texts::kMiss, "Miss", true},
                        {0, 151, texts::kMiss, "Miss", false}};
  std::size_t count = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grade) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
    h->audio().clear();
    shootAt(c.x, c.y);
    EXPECT_EQ(readout(), c.grade);
    EXPECT_EQ(game->accelUpdateIntervalSteadyShot, targetAll::kIdleMs);
    EXPECT_EQ(dot().x, 0);
    EXPECT_EQ(dot().y, 0);
    if (c.hole) ++count;
    ASSERT_EQ(holes().numChildren(), count);
    // Only the newest hole is at full alpha.
    for (std::size_t i = 0; i < count; ++i)
      EXPECT_EQ(holes().getChildAt(i)->alpha, i + 1 == count && c.hole ? 1 : 0.5) << "hole " << i;
    if (c.hole) {
      EXPECT_DOUBLE_EQ(holes().getChildAt(count - 1)->x, c.x);
    }
    h->advance(950);
    EXPECT_EQ(played(c.voice), 0);
    h->advance(100);
    EXPECT_EQ(played(c.voice), 1);
  }
  EXPECT_EQ(game->steadyShoStreakCount, 0);
  // Clear takes the holes away; the streak is left as it is.
  shootAt(0, 0);
  h->audio().clear();
  tapGame("target_Clear_Btn");
  EXPECT_EQ(holes().numChildren(), 0u);
  EXPECT_EQ(readout(), texts::kTryAgain);
  EXPECT_EQ(played("HYB_Erase_Sound"), 1);
  EXPECT_EQ(game->steadyShoStreakCount, 1);
}

TEST_F(SteadyShot, StreaksOfFiveAndTenAreCalledThreeSecondsLater) {
  enter();
  for (int i = 0; i < 5; ++i) shootAt(3, 4);
  h->audio().clear();
  h->advance(2990);
  EXPECT_EQ(readout(), texts::kPerfect);
  h->advance(20);
  EXPECT_EQ(readout(), texts::kFiveInARow);
  EXPECT_EQ(played("FiveInARow"), 1);
  // The voice switched off before the tenth: the text still shows, silently, and the count restarts.
  tapGame("target_Volume_Btn");
  EXPECT_EQ(volumeLabel(), "volumeOff");
  for (int i = 0; i < 5; ++i) shootAt(0, -8);
  EXPECT_EQ(game->steadyShoStreakCount, 10);
  h->audio().clear();
  h->advance(3010);
  EXPECT_EQ(readout(), texts::kTenInARow);
  EXPECT_EQ(game->steadyShoStreakCount, 0);
  EXPECT_EQ(played("TenInARow") + played("Perfect"), 0);
}

TEST_F(SteadyShot, TheVoiceSettingIsStoredAndReadWithinItsRange) {
  for (auto [stored, label, backAs] : {std::tuple{std::optional<std::int64_t>{}, "volumeOn", 2},
                                       std::tuple{std::optional<std::int64_t>{1}, "volumeOff", 1},
                                       std::tuple{std::optional<std::int64_t>{7}, "volumeOn", 2}}) {
    SCOPED_TRACE(stored ? std::to_string(*stored) : "missing");
    enter([stored](platform::SettingsStore& s) {
      if (stored) s.setInt(std::string(keys::kSteadyShotSoundOn), *stored);
    });
    EXPECT_EQ(volumeLabel(), label);
    EXPECT_EQ(store().getInt(keys::kSteadyShotSoundOn), backAs) << "written back at set-up";
  }
  tapGame("target_Volume_Btn");
  EXPECT_EQ(volumeLabel(), "volumeOff");
  EXPECT_EQ(store().getInt(keys::kSteadyShotSoundOn), 1);
  EXPECT_FALSE(store().hasUnflushedChanges());
}

TEST_F(SteadyShot, DisarmedOrHiddenNothingPendingMovesTheDotOrSpeaks) {
  enter();
  game->speedUpHYBGameAccelRate();
  for (int k = 0; k < 4; ++k) {
    h->tilt(0.1 - 0.01 * k, 0, 1.1 - 0.01 * k);
    h->advance(25);
  }
  game->markBulletHole();
  for (int i = 0; i < 8; ++i) {
    h->advance(50);
    EXPECT_EQ(dot().x, 0) << "a comparison left pending moved the dot after the reset";
  }
  // A grade's voice due after the game was hidden stays silent.
  shootAt(0, 0);
  h->audio().clear();
  h->tap("hybGame");
  EXPECT_EQ(game->steadyShotGameActive, 1);
  h->advance(3500);
  EXPECT_EQ(played("Perfect"), 0);
}

}  // namespace
}  // namespace tarvels::games::testing
