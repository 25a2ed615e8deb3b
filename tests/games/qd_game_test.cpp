#include <gtest/gtest.h>

#include "game_rig.hpp"
#include "games/game_texts.hpp"
#include "weapons/handguns/m9_all.hpp"

namespace tarvels::games::testing {
namespace {

using platform::MovieClip;

// The M9's screen with its quick-draw game, the device held as the user holds it.
class QuickDraw : public GameRig<QDGameAll> {
 public:
  QuickDraw() : GameRig({"weapon10", "QD_Game_All", "stage_M9"}) {}

  int pistolFrame() {
    return std::dynamic_pointer_cast<MovieClip>(part("QD_Reaction_Board_All.QD_Pistol_Graphic"))->currentFrame();
  }
  std::string instructions() { return text("instructions_txt"); }
  std::string readout() { return text("QD_Reaction_Board_All.reacitonTimeReadout_txt"); }
  bool gateOpen() { return static_cast<weapons::M9All&>(*gun).gunCanFire; }

  // Pointed down from the pose asked for till the go; returns at the go.
  void toTheGo(double x = 1, double y = 0, double z = 0) {
    h->tilt(x, y, z);
    ASSERT_TRUE(until([&] { return game->goTime; }, 9000));
  }
  // Exactly ms after the go.
  void atGoPlus(double ms) { h->advance(static_cast<std::int64_t>(game->reactionStartTime + ms - game->nowMs())); }
};

TEST_F(QuickDraw, OpensAskingForAReadyWeaponThenShowsThePlainPicture) {
  enter();
  EXPECT_EQ(pistolFrame(), 3);
  EXPECT_EQ(instructions(), texts::kReadyTheWeapon);
  h->advance(4000);
  EXPECT_EQ(pistolFrame(), 1);
  EXPECT_EQ(instructions(), texts::kReadyTheWeapon) << "the text stays till the next instruction";
  EXPECT_EQ(game->accelUpdateIntQuickDraw, QDGameAll::kWatchMs);
}

// The board's pistol faces the way the hand holds the M9: raised, its muzzle
// points where the M9's does; pointed down, down in either hand.
TEST_F(QuickDraw, ThePistolPictureFollowsTheHand) {
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "left hand" : "right hand");
    enter([left](auto& st) { st.setInt("leftyFlipData", left ? 1 : 0); });
    loadAndRack();
    random.push({0});
    auto pistol = part("QD_Reaction_Board_All.QD_Pistol_Graphic");
    // From the picture's middle towards its muzzle, on the stage.
    auto muzzle = [&] {
      auto m = pistol->localToGlobal({40, -10}), o = pistol->localToGlobal({0, -10});
      return platform::Point{m.x - o.x, m.y - o.y};
    };
    auto gunMuzzle = gun->localToGlobal({1, 0}).x - gun->localToGlobal({0, 0}).x;
    EXPECT_GT(muzzle().x * gunMuzzle, 0) << "raised, it points the M9's way";
    h->tilt(1, 0, 0);
    ASSERT_TRUE(until([&] { return game->gameActive; }, 2000));
    h->advance(600);
    EXPECT_GT(muzzle().y, 35) << "pointed down";
    EXPECT_NEAR(muzzle().x, 0, 1);
    ASSERT_TRUE(until([&] { return game->goTime; }, 9000));
    h->tilt(0, 0, 1);
    h->advance(600);
    EXPECT_GT(muzzle().x * gunMuzzle, 0) << "raised at the go";
  }
}

TEST_F(QuickDraw, PointedDownItCountsBeepsAndTimesTheRaisedShot) {
  enter();
  loadAndRack();
  random.push({0});
  h->audio().clear();
  h->tilt(1, 0, 0);
  h->advance(100);
  EXPECT_EQ(game->accelUpdateIntQuickDraw, QDGameAll::kAttemptMs);
  EXPECT_FALSE(gateOpen()) << "pointed down, the trigger is dead";
  const double reached = h->runtime().clock.millis() - 100;
  ASSERT_TRUE(until([&] { return played("Ready") == 1; }, 1000));
  EXPECT_EQ(instructions(), texts::kHoldStill);
  EXPECT_NEAR(timesOf("Ready")[0] - reached, 600, 101);
  ASSERT_TRUE(until([&] { return game->goTime; }, 8000));
  ASSERT_EQ(played("GoBeep"), 1);
  EXPECT_NEAR(timesOf("GoBeep")[0] - timesOf("Ready")[0], 7000, 20) << "r 0 waits the longest";
  EXPECT_EQ(instructions(), texts::kRaiseAndFire);
  EXPECT_EQ(pistolFrame(), 2);
  h->tilt(0, 0, 1);
  atGoPlus(200);
  EXPECT_TRUE(gateOpen());
  atGoPlus(289);
  fire();
  EXPECT_EQ(readout(), "0.289");
  // A later touch before the time-out changes nothing; the time-out is silent after a timed shot.
  atGoPlus(900);
  fire();
  EXPECT_EQ(readout(), "0.289");
  atGoPlus(3600);
  EXPECT_EQ(played("ErrorSound"), 0);
  EXPECT_EQ(instructions(), texts::kPointDown);
}

TEST_F(QuickDraw, MissedAndFalseStartsAndOneTimeOutPerAttempt) {
  enter();
  loadAndRack();
  random.push({0.99, 0.99, 0.99});
  // No shot after the go: a miss.
  toTheGo();
  h->audio().clear();
  atGoPlus(3600);
  EXPECT_EQ(played("ErrorSound"), 1);
  EXPECT_EQ(instructions(), texts::kPointDown);
  // A shot timed still in the pose (the trigger free there), then the pose left: a false start,
  // spelled as the time-out is.
  h->tilt(0, 0, 1);
  h->advance(300);
  toTheGo(0.8, 0.35, 0.3);
  atGoPlus(50);
  fire();
  EXPECT_EQ(readout(), "0.05");
  h->audio().clear();
  h->tilt(0, 0, 1);
  atGoPlus(200);
  EXPECT_EQ(played("ErrorSound"), 1);
  EXPECT_EQ(instructions(), texts::kPointDown);
  // A new attempt at once: the old time-out, due 3.5 s after the old go, leaves it alone.
  const double oldGo = game->reactionStartTime;
  toTheGo();
  ASSERT_LT(game->reactionStartTime, oldGo + 3500);
  h->advance(static_cast<std::int64_t>(oldGo + 3600 - game->nowMs()));
  EXPECT_TRUE(game->goTime);
  EXPECT_EQ(instructions(), texts::kRaiseAndFire);
  atGoPlus(3600);
  EXPECT_FALSE(game->goTime);
  EXPECT_EQ(played("ErrorSound"), 2);
}

TEST_F(QuickDraw, TheGateHoldsTheTriggerOnlyWhilePointedDown) {
  enter();
  loadAndRack();
  const auto rounds = gun->bulletCount;
  h->tilt(0.9, 0.2, 0.2);
  h->advance(250);
  ASSERT_FALSE(gateOpen());
  fire();
  h->advance(300);
  EXPECT_EQ(gun->bulletCount, rounds) << "fired through a closed gate";
  // Raised: the first reading out of the pose frees it.
  h->tilt(0, 0, 1);
  h->advance(120);
  EXPECT_TRUE(gateOpen());
  // Moved after the go but still inside the block pose (|y| past the ready pose): open, not frozen shut.
  h->advance(300);
  toTheGo();
  EXPECT_FALSE(gateOpen());
  h->tilt(0.85, 0.45, 0);
  h->advance(20);
  EXPECT_TRUE(game->gunHasMoved);
  EXPECT_TRUE(gateOpen());
  fire();
  EXPECT_FALSE(readout().empty());
  EXPECT_NE(readout(), "0");
}

TEST_F(QuickDraw, HiddenItAbandonsTheAttemptStaysSilentAndStoresAnOpenBoard) {
  enter();
  loadAndRack();
  tapGame("QD_Reaction_Board_All.QD_Sound_Delay_Adj_Btn");
  h->advance(600);
  tapGame("QD_Adj_Board_All.QD_Up_Btn");
  h->tilt(1, 0, 0);
  ASSERT_TRUE(until([&] { return game->gameActive; }, 1000));
  h->audio().clear();
  h->tap("qdGame");
  EXPECT_EQ(game->QDGameActive, 1);
  EXPECT_FALSE(game->calibrator().userAdjustingDelay);
  EXPECT_EQ(store().getNumber(keys::kAudioDelay), 0.01);
  EXPECT_EQ(game->accelUpdateIntQuickDraw, QDGameAll::kIdleMs);
  h->advance(12000);
  EXPECT_EQ(played("GoBeep") + played("ErrorSound") + played("Ready"), 0);
  EXPECT_TRUE(gateOpen());
  // Shown again, a new attempt starts from the pose.
  h->tap("qdGame");
  h->tilt(0, 0, 1);
  h->advance(200);
  toTheGo();
  EXPECT_EQ(played("Ready"), 1);
}

}  // namespace
}  // namespace tarvels::games::testing
