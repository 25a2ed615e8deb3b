// The derringer: lever, barrels, rounds, rod, automatic reload, safety, hammer and shot.
#include "revolver_fixture.hpp"
#include "weapons/revolvers/derringer_all.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::testing {
namespace {

using weapons::DerringerAll;
using weapons::kLiveRound;
using weapons::kSpentRound;

// Drives a derringer clip through simulated touches and shakes, then checks its public state,
// drawn frames and recorded sounds. The small helpers are single gestures that advance the stage
// clock, and loadAndLock and cockAndPull chain them into the sequences that the tests start from.
// Lever and safety are toggles, so a helper's effect depends on the state left by earlier calls.
// Cocking also carries state: it selects the other barrel, so the number of cockings so far
// decides which round a pull reaches.
struct Derringer : ClipFixture<DerringerAll> {
  explicit Derringer(bool accelerometer = true)
      : ClipFixture<DerringerAll>("stage_Derringer", 60, 0.4, 620, 330, accelerometer) {}
  DerringerAll& d() { return *clip; }

  // A swipe on an object from one of its own points by (dx, dy) of its own units.
  void swipe(const platform::DisplayObject& o, double x, double y, double dx, double dy, int id = 3) {
    down(id, o, x, y);
    move(id, o, x + dx, y + dy);
    up(id, o, x + dx, y + dy);
    // Gives the movement started by the swipe time to end, so that the next gesture meets a part
    // at rest.
    h.advance(700);
  }
  // The same downward swipe opens and closes the lever. The default of 20 clears the limit, since
  // 15 does nothing and 16 acts.
  void lever(double dy = 20) { swipe(*d().mc_hitbox_Lever, 0, -20, 0, dy); }
  // The default of 90 clears the opening limit, since 80 leaves the block shut and 81 opens it.
  void barrelsUp(double by = 90) { swipe(*d().mc_Barrels, 600, 290, 0, -by); }
  void barrelsDown(double by = 40) { swipe(*d().mc_Barrels, 600, 100, 0, by); }
  // Rounds: a chambered one peeks out 50 units; the swipe stays on what can be touched.
  void round(bool top, double dx) { swipe(top ? *d().topRound : *d().bottomRound, 40, 0, dx, 0); }
  // Negative dx cocks and positive dx lets the hammer down. The limits differ: cocking needs more
  // than 10 units, letting down more than 30.
  void hammer(double dx) { swipe(*d().mc_hitbox_Hammer, 0, 0, dx, 0); }
  void trigger() {
    tapCentre(*d().mc_hitbox_Trigger);
    h.advance(600);
  }
  void safety() { tapCentre(*d().mc_hitbox_Safety); }
  // Lever and barrels open, both rounds in, barrels and lever closed, safety off.
  void loadAndLock() {
    // The lever has to open first, because a closed one holds the barrel block still.
    lever();
    barrelsUp();
    round(true, 25);
    round(false, 25);
    // The barrels close before the lever. With the lever closed first they would stop ajar and
    // never lock.
    barrelsDown();
    lever();
    // This is a toggle and the clip starts on safe, so a caller must have the safety on beforehand
    // or the sequence ends on safe.
    safety();
  }
  void cockAndPull() {
    // Each cocking moves to the other barrel, the first one on a new clip taking the top. The pull
    // leaves the hammer down, even when the round is spent, so calls can follow one another.
    hammer(-20);
    trigger();
  }
};

TEST(DerringerLoading, FreshScreenFiresOnlyAfterTheWholeLoadingSequence) {
  Derringer t;
  EXPECT_EQ(t.d().setUpListenerCount(), 30u);  // 28 of the parts and the two accelerometer readers
  EXPECT_TRUE(t.d().barrelLockedIn);
  EXPECT_DOUBLE_EQ(t.d().topRound->x, t.d().chamberRoundStagingX);
  // Off safe, so that the pull reaches the hammer and the empty barrels are what stops the shot.
  t.safety();
  t.cockAndPull();
  EXPECT_FALSE(t.played("Derringer_Fire"));
  EXPECT_TRUE(t.played("Derringer_Dry_Fire"));
  // Back on safe, because loadAndLock toggles the safety and must end with it off.
  t.safety();

  t.loadAndLock();
  EXPECT_TRUE(t.d().barrelLockedIn);
  EXPECT_FALSE(t.d().topRoundStaging);
  EXPECT_FALSE(t.d().bottomRoundStaging);
  t.h.clearRecords();
  t.cockAndPull();  // the dry cocking above selected the top barrel: this one fires the bottom
  EXPECT_TRUE(t.played("Derringer_Fire"));
  EXPECT_EQ(t.d().bottomRound->currentFrameLabel(), weapons::kSpentRound);
}

TEST(DerringerLoading, StatusFactsFollowTheLoadingSequence) {
  Derringer t;
  auto before = t.d().statusFacts().derringer;
  ASSERT_TRUE(before);
  EXPECT_FALSE(before->topLoaded());
  EXPECT_FALSE(before->bottomLoaded());
  t.loadAndLock();
  auto after = t.d().statusFacts().derringer;
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->topLoaded());
  EXPECT_TRUE(after->bottomLoaded());
  EXPECT_FALSE(after->barrelOpen);
  // A derringer fills its own part of the facts and leaves the revolver's part empty.
  EXPECT_FALSE(t.d().statusFacts().revolver);
}

// The status row: off safe, rounds loaded, the active barrel's round loaded,
// cocked, lever and barrels shut.
TEST(DerringerStatus, BarrelsHammerAndLever) {
  Derringer t;
  auto& d = t.d();
  auto icons = [&](bool unlimitedOn = false) { return d.statusIcons({.unlimitedAmmo = unlimitedOn}).icons; };
  auto frames = [](const weapons::IconStates& s) {
    std::vector<int> out;
    // An icon without a frame counts as 0, which no icon with a frame uses here, so the whole row
    // compares as plain numbers.
    for (const auto& i : s) out.push_back(i.frame.value_or(0));
    return out;
  };
  // The clip's set-up: rounds live but out.
  d.topRound->gotoAndStop(kLiveRound);
  d.bottomRound->gotoAndStop(kLiveRound);
  d.topRoundStaging = d.bottomRoundStaging = true;
  // 1 is the top barrel and 2 the bottom one.
  d.activeRound = 2;
  d.firingMode = "safe";
  d.isCocked = false;
  d.barrelOpen = d.leverOpen = false;
  auto s = icons();
  EXPECT_EQ(frames(s), (std::vector<int>{1, 1, 1, 1, 2, 0}));
  d.topRoundStaging = d.bottomRoundStaging = false;
  // The top round stays live from the set-up above, so one of the two seated rounds counts as
  // loaded and the text below is "1".
  d.bottomRound->gotoAndStop(kSpentRound);
  d.activeRound = 1;
  d.firingMode = "semi";
  d.isCocked = true;
  // The lever alone is open here, which is enough to turn the fifth icon from 2 to 1 although the
  // barrels are shut.
  d.leverOpen = true;
  s = icons();
  EXPECT_EQ(frames(s), (std::vector<int>{2, 2, 2, 2, 1, 0}));
  EXPECT_EQ(s[1].text, "1");
  // The bottom round is seated but spent, so the third icon drops to 1: being in the chamber is
  // not enough to count as loaded.
  d.activeRound = 2;
  EXPECT_EQ(icons()[2].frame, 1);
  // With unlimited ammunition the count is left blank.
  EXPECT_EQ(icons(true)[1].text, "");
}

TEST(DerringerLoading, SwipeThresholds) {
  struct Case {
    const char* name;
    double by;
    bool acts;
  };
  for (const auto& c : {Case{"lever 15", 15, false}, Case{"lever 16", 16, true}}) {
    SCOPED_TRACE(c.name);
    // A new clip for each case, as the lever toggles and a second swipe would start from the first
    // one's result.
    Derringer t;
    t.lever(c.by);
    EXPECT_EQ(t.d().leverOpen, c.acts);
  }
  for (const auto& c : {Case{"barrels 80", 80, false}, Case{"barrels 81", 81, true}}) {
    SCOPED_TRACE(c.name);
    Derringer t;
    t.lever();
    t.barrelsUp(c.by);
    EXPECT_EQ(t.d().barrelOpen, c.acts);
  }
  Derringer locked;  // a closed lever keeps the block from moving at all
  // 200 is far above the limit of 80, so the distance can't be what stops it.
  locked.barrelsUp(200);
  EXPECT_FALSE(locked.d().barrelOpen);
}

TEST(DerringerLoading, BarrelsClosedUnderAClosedLeverStopAjar) {
  Derringer t;
  t.lever();
  t.barrelsUp();
  t.lever();  // closes over open barrels: no lock
  EXPECT_FALSE(t.d().leverOpen);
  EXPECT_FALSE(t.d().barrelLockedIn);
  t.barrelsDown();
  EXPECT_NEAR(t.d().mc_Barrels->rotation(), DerringerAll::kBarrelsAjar, 1e-9);
  // Ajar still counts as open.
  EXPECT_TRUE(t.d().barrelOpen);
  t.barrelsDown();  // nothing: only opening again is possible
  EXPECT_NEAR(t.d().mc_Barrels->rotation(), DerringerAll::kBarrelsAjar, 1e-9);
  // Ajar barrels open under a closed lever, unlike locked ones, so this state can be left without
  // touching the lever.
  t.barrelsUp();
  EXPECT_NEAR(t.d().mc_Barrels->rotation(), DerringerAll::kBarrelsOpen, 1e-9);
  t.barrelsDown();
  EXPECT_NEAR(t.d().mc_Barrels->rotation(), DerringerAll::kBarrelsAjar, 1e-9);
  t.lever();  // open over ajar barrels: any move closes them fully
  // Ten units upwards is the wrong way and too short to open anything, yet with the lever open it
  // brings ajar barrels to 0.
  t.swipe(*t.d().mc_Barrels, 600, 200, 0, -10);
  EXPECT_NEAR(t.d().mc_Barrels->rotation(), 0, 1e-9);
  EXPECT_FALSE(t.d().barrelOpen);
}

TEST(DerringerLoading, StagingAFiredCaseBringsItBackLive) {
  Derringer t;
  t.loadAndLock();
  t.cockAndPull();  // top fired
  t.safety();
  t.lever();
  t.barrelsUp();
  ASSERT_EQ(t.d().topRound->currentFrameLabel(), weapons::kSpentRound);
  // Pulling the case out to its staging place renews it: the frame goes back to live and the smoke
  // flag is cleared, so the round can smoke again after its next shot.
  t.round(true, -25);
  EXPECT_TRUE(t.d().topRoundStaging);
  EXPECT_EQ(t.d().topRound->currentFrameLabel(), weapons::kLiveRound);
  EXPECT_FALSE(t.d().smokeEjectedTop);
}

TEST(DerringerLoading, EjectorRodStagesOnlyChamberedRounds) {
  Derringer t;
  t.lever();
  t.barrelsUp();
  t.round(true, 25);  // top in, bottom staged
  t.h.clearRecords();
  t.swipe(*t.d().mc_Ejector_Rod, 100, 0, -30, 0);
  EXPECT_TRUE(t.d().topRoundStaging);
  EXPECT_TRUE(t.d().bottomRoundStaging);
  // Both rounds end up staged, but the bottom one already was, so a single sound shows that the
  // rod moved the top one alone.
  EXPECT_EQ(t.count("Derringer_Bullet_Out"), 1);
  EXPECT_EQ(t.count("RevolverEjectorRodBeingRelease"), 1);
  EXPECT_DOUBLE_EQ(t.d().mc_Ejector_Rod->x, t.d().ejectorRodStagingX);
  EXPECT_TRUE(t.d().barrelOpen);  // the block ignored the rod's touch
}

TEST(DerringerLoading, ChamberSmokeOnlyForARefreshedRoundFiredOnce) {
  Derringer t;
  t.loadAndLock();
  t.cockAndPull();  // a starting round: its smoke flag is set
  t.safety();
  t.lever();
  t.barrelsUp();
  EXPECT_FALSE(t.d().mc_ChamberRound_Top->part("mc_Chamber_Smoke")->visible);
  // Staging clears the smoke flag and the next swipe seats the round again. Without this the flag
  // would still suppress the smoke after the second shot.
  t.round(true, -25);  // refreshed
  t.round(true, 25);
  t.barrelsDown();
  t.lever();
  t.safety();
  // The first shot used the top barrel, so this second cocking takes the bottom and the third
  // returns to the top.
  t.cockAndPull();  // bottom
  t.cockAndPull();  // the refreshed top round
  t.safety();
  t.lever();
  t.swipe(*t.d().mc_Barrels, 600, 290, 0, -90, 4);
  auto smoke = t.d().mc_ChamberRound_Top->part("mc_Chamber_Smoke");
  // The flag is set once the smoke has been shown, and it keeps the next opening from showing it
  // again.
  EXPECT_TRUE(t.d().smokeEjectedTop);
  t.barrelsDown();
  t.barrelsUp();
  EXPECT_FALSE(smoke->visible);  // shown once, hidden at its end, not again
}

TEST(DerringerLoading, ShakeTogglesBarrelsOnlyWithTheLeverOpen) {
  for (bool leverOpen : {false, true}) {
    SCOPED_TRACE(leverOpen);
    Derringer t;
    if (leverOpen) t.lever();
    t.h.shake();
    t.h.advance(700);
    // The lever state is also the expected result: a shake opens the barrels with the lever open
    // and leaves them shut otherwise.
    EXPECT_EQ(t.d().barrelOpen, leverOpen);
  }
}

TEST(DerringerAutoReload, OneSwipeReloadsLocksAndThenStops) {
  Derringer t;
  t.d().autoReload = true;
  // A spent case at the start shows that the reload renews rounds as well as seating them.
  t.d().topRound->gotoAndStop(weapons::kSpentRound);
  t.swipe(*t.d().mc_hitbox_Lever, 0, -20, 0, 20);
  t.h.advance(3000);
  EXPECT_FALSE(t.d().leverOpen);
  EXPECT_TRUE(t.d().barrelLockedIn);
  EXPECT_FALSE(t.d().barrelOpen);
  EXPECT_FALSE(t.d().topRoundStaging);
  EXPECT_FALSE(t.d().bottomRoundStaging);
  EXPECT_EQ(t.d().topRound->currentFrameLabel(), weapons::kLiveRound);
  EXPECT_EQ(t.count("Derringer_Barrel_Swing_Closed"), 1);
  t.h.clearRecords();
  // A cycle that started itself again would be heard in these five seconds.
  t.h.advance(5000);
  EXPECT_TRUE(t.h.soundsPlayed().empty());
}

TEST(DerringerAutoReload, AnAjarClosingEndsWithoutStartingAgain) {
  Derringer t;
  t.lever();
  t.barrelsUp();
  t.lever();
  t.down(3, *t.d().mc_Barrels, 600, 100);  // a move to close: they go ajar
  t.move(3, *t.d().mc_Barrels, 600, 140);
  t.d().autoReload = true;                  // switched on while they move
  // The finger stays down while the barrels come to rest, so the end of the movement, not the
  // lift, meets the option already on.
  t.h.advance(1000);
  t.h.touchUp(3);
  EXPECT_TRUE(t.d().barrelsAjar());
  EXPECT_FALSE(t.d().barrelIsAnimating);
  t.h.clearRecords();
  t.h.advance(5000);
  EXPECT_TRUE(t.h.soundsPlayed().empty());
}

TEST(DerringerFiring, CockingsAlternateTopAndBottom) {
  Derringer t;
  t.loadAndLock();
  t.h.clearRecords();
  t.cockAndPull();
  EXPECT_EQ(t.d().topRound->currentFrameLabel(), weapons::kSpentRound);
  // The muzzle flash is placed at the height of the barrel that fired.
  EXPECT_EQ(t.d().mc_FireBurst->y, t.d().topBarrelFireY);
  t.cockAndPull();
  EXPECT_EQ(t.d().bottomRound->currentFrameLabel(), weapons::kSpentRound);
  EXPECT_EQ(t.d().mc_FireBurst->y, t.d().bottomBarrelFireY);
  t.h.clearRecords();
  t.cockAndPull();  // back on the top barrel's case
  EXPECT_FALSE(t.played("Derringer_Fire"));
  EXPECT_EQ(t.count("Derringer_Dry_Fire"), 1);
  EXPECT_FALSE(t.d().isCocked);
}

TEST(DerringerFiring, LettingDownAndCockingAgainMovesToTheOtherBarrel) {
  Derringer t;
  t.loadAndLock();
  t.hammer(-20);
  // 40 is past the 30 needed to let the hammer down. No shot is fired, yet the next cocking still
  // moves on from barrel 1 to barrel 2, so the top round stays live.
  t.hammer(40);
  EXPECT_FALSE(t.d().isCocked);
  t.hammer(-20);
  EXPECT_EQ(t.d().activeRound, 2);
  t.trigger();
  EXPECT_EQ(t.d().bottomRound->currentFrameLabel(), weapons::kSpentRound);
  EXPECT_EQ(t.d().topRound->currentFrameLabel(), weapons::kLiveRound);
}

TEST(DerringerFiring, HammerSwipeThresholds) {
  Derringer t;
  // The clip starts on safe, which would hold the hammer and hide the limits. The four swipes
  // share one clip, so each starts from the state the one before left.
  t.safety();
  t.hammer(-10);
  EXPECT_FALSE(t.d().isCocked);
  t.hammer(-11);
  EXPECT_TRUE(t.d().isCocked);
  t.hammer(30);
  EXPECT_TRUE(t.d().isCocked);
  t.hammer(31);
  EXPECT_FALSE(t.d().isCocked);
}

TEST(DerringerFiring, SafetyBlocksTheHammer) {
  Derringer t;
  t.loadAndLock();
  t.hammer(-20);
  t.safety();  // back on safe with the hammer cocked
  t.h.clearRecords();
  t.hammer(40);
  EXPECT_TRUE(t.d().isCocked);
  // Read before the pull, so that the cocked trigger's own angle is the reference, whatever it is.
  double trig = t.d().mc_Trigger->rotation();
  t.trigger();
  EXPECT_TRUE(t.h.soundsPlayed().empty());
  EXPECT_TRUE(t.d().isCocked);
  EXPECT_EQ(t.d().mc_Trigger->rotation(), trig);
  Derringer down;
  down.trigger();  // hammer down on safe: the dry click still sounds
  EXPECT_TRUE(down.played("DryFire1911"));
}

TEST(DerringerFiring, PullWithTheLeverOpenMovesOnlyTheTrigger) {
  Derringer t;
  t.loadAndLock();
  t.hammer(-20);
  t.lever();
  t.h.clearRecords();
  // Held, because the trigger returns on release and its pulled angle could not be read after a
  // tap.
  t.down(3, *t.d().mc_hitbox_Trigger, 0, 40);  // held
  t.h.advance(300);
  EXPECT_TRUE(t.h.soundsPlayed().empty());
  EXPECT_TRUE(t.d().isCocked);
  EXPECT_DOUBLE_EQ(t.d().mc_Trigger->rotation(), DerringerAll::kTriggerPulled);
  t.h.touchUp(3);
  t.h.advance(300);
  EXPECT_DOUBLE_EQ(t.d().mc_Trigger->rotation(), 0);
}

TEST(DerringerFiring, TheTriggerStaysPulledWhileItsOwnFingerIsDown) {
  Derringer t;
  t.loadAndLock();
  t.down(3, *t.d().mc_hitbox_Trigger, 0, 40);  // held
  t.h.advance(300);
  ASSERT_DOUBLE_EQ(t.d().mc_Trigger->rotation(), DerringerAll::kTriggerPulled);
  // Another finger begun off the weapon slides onto the trigger and lifts there.
  t.h.touchDown(4, 2, 2);
  t.move(4, *t.d().mc_hitbox_Trigger, 5, 45);
  t.up(4, *t.d().mc_hitbox_Trigger, 5, 45);
  t.h.advance(300);
  EXPECT_DOUBLE_EQ(t.d().mc_Trigger->rotation(), DerringerAll::kTriggerPulled);
  // Finger 3 made the pull, so its lift is the one that lets the trigger return.
  t.h.touchUp(3);
  t.h.advance(300);
  EXPECT_DOUBLE_EQ(t.d().mc_Trigger->rotation(), 0);
}

TEST(DerringerFiring, UnlimitedAmmoFiresEveryTime) {
  Derringer t;
  t.loadAndLock();
  t.d().unlimitedAmmo = true;
  // Five pulls against two loaded rounds: without the option the third would already click.
  for (int i = 0; i < 5; ++i) t.cockAndPull();
  EXPECT_EQ(t.count("Derringer_Fire"), 5);
}

TEST(DerringerFiring, MirroredRecoilKicksTowardsPositiveXAndTurnsClockwise) {
  Derringer t;
  t.loadAndLock();
  // A negative scaleX mirrors the clip. The rest position is read after this and the update, so
  // the kick is measured from the mirrored clip's own place.
  t.d().scaleX = -0.4;
  t.d().updateTarvelStageX();
  double restX = t.d().x;
  t.hammer(-20);
  // Tapped directly, because trigger() would run the clock 600 ms on, well past the moment of the
  // kick that is checked.
  t.tapCentre(*t.d().mc_hitbox_Trigger);
  t.h.advance(50);
  // The kick is the drawn width at the clip's scale, divided by 18. A width of 450 would give 450
  // * 0.4 / 18 = 10 units.
  EXPECT_NEAR(t.d().x, restX + t.d().effects.drawnWidth() * 0.4 / 18, 1e-6);
  EXPECT_NEAR(t.d().rotation(), 8, 1e-6);
}

TEST(DerringerCleanup, RemovesEveryListener) {
  Derringer t;
  t.d().killAllEventMonitors();
  EXPECT_EQ(t.d().setUpListenerCount(), 0u);
  t.h.clearRecords();
  t.lever();
  t.safety();
  t.trigger();
  t.h.shake();
  t.h.advance(500);
  EXPECT_TRUE(t.h.soundsPlayed().empty());
}

}  // namespace
}  // namespace tarvels::testing
