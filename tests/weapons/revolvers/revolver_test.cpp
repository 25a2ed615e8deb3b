// The revolver's chambers, hammer, trigger and shot.
#include "revolver_fixture.hpp"
#include "weapons/revolvers/revolver_all.hpp"

namespace tarvels::testing {
namespace {

using weapons::RevolverAll;

// Drives one RevolverAll clip through its touch areas. The helpers tap and then let the clock run
// past the movement, so a test that looks at the middle of a pull must call tapCentre and advance
// by itself.
struct Revolver : ClipFixture<RevolverAll> {
  Revolver() : ClipFixture<RevolverAll>("stage_revolver", 30) {}
  RevolverAll& r() { return *clip; }

  // The shot falls within the first 100 ms, as the recoil test shows, so the round has gone off
  // and its chamber has changed by the time this returns.
  void pull() {
    tapCentre(*r().revolver_Trigger_Hit);
    h.advance(300);
  }
  void hammer() {
    tapCentre(*r().revolver_Hammer_Hit);
    h.advance(500);
  }
  // Live rounds in every chamber, seated (as after a load).
  void loadAll() {
    // In a chamber, frame 1 is a live round and frame 2 a spent case. Setting the frames directly
    // skips the loader.
    for (auto& b : r().bulletArray) b->gotoAndStop(1);
    h.advanceFrames(1);
  }
  // Returns a copy in chamber order, so a snapshot taken before a pull can be compared with one
  // taken after it.
  std::vector<int> frames() {
    std::vector<int> f;
    for (auto& b : r().bulletArray) f.push_back(b->currentFrame());
    return f;
  }
};

TEST(RevolverChambers, FreshScreenHoldsSixSeatedSpentCasesAndFiresNothing) {
  Revolver t;
  t.h.advanceFrames(1);
  EXPECT_EQ(t.frames(), std::vector<int>(6, 2));
  EXPECT_TRUE(t.r().roundsSeated());
  EXPECT_EQ(t.r().setUpListenerCount(), 11u);  // the per-frame rule and ten touch listeners

  t.tapCentre(*t.r().revolver_Trigger_Hit);
  t.h.advance(50);
  // Halfway through the pull the hammer may stand anywhere from 25 to 5 below its start angle:
  // enough to prove that it moves without fixing its easing.
  EXPECT_NEAR(t.r().revolver_Hammer->rotation(), t.r().initialHammerRotation - 15, 10);  // rising
  t.h.advance(300);
  EXPECT_TRUE(t.played("RevolverDryFireUnCocked"));
  // The dry-fire sound comes with live double-action pulls too, so the missing MagnumFire is what
  // proves that nothing fired.
  EXPECT_FALSE(t.played("MagnumFire"));
  // The cylinder turns from chamber 0 to 1 although there is nothing to fire.
  EXPECT_EQ(t.r().currentRoundActive, 1);
  EXPECT_FALSE(t.r().isCocked);
  EXPECT_DOUBLE_EQ(t.r().revolver_Hammer->rotation(), t.r().initialHammerRotation);
}

TEST(RevolverChambers, StatusFactsReportTheDrawnChambers) {
  Revolver t;
  t.r().bulletArray[3]->gotoAndStop(1);
  t.r().currentRoundActive = 3;
  auto facts = t.r().statusFacts();
  // Asserted, not expected, because the lines below dereference it.
  ASSERT_TRUE(facts.revolver);
  EXPECT_FALSE(facts.derringer);
  EXPECT_EQ(facts.revolver->roundFrames, (std::array<int, 6>{2, 2, 2, 1, 2, 2}));
  EXPECT_EQ(facts.revolver->currentRoundActive, 3);
  EXPECT_EQ(facts.revolver->cylinderIsOpen, t.r().cylinderIsOpen);
}

// The status row: cylinder shut, live rounds, and a live round under the
// hammer (hidden in the one-round mode).
TEST(RevolverStatus, CylinderRoundsAndChamberUnderHammer) {
  Revolver t;
  auto& r = t.r();
  // Asks the clip again at each call, so every change made to r below shows in the next result.
  // The icons come in the order cylinder, rounds, chamber under the hammer.
  auto icons = [&](bool unlimitedOn = false) { return r.statusIcons({.unlimitedAmmo = unlimitedOn}).icons; };
  r.currentRoundActive = 0;
  r.cylinderIsOpen = false;
  r.useAllRounds = true;
  for (auto& b : r.bulletArray) b->gotoAndStop(2);
  auto s = icons();
  EXPECT_EQ(s[0].frame, 2);
  EXPECT_EQ(s[1].frame, 1);
  // With no live round the count is an empty text, not "0".
  EXPECT_EQ(s[1].text, "");
  EXPECT_EQ(s[2].frame, 1);
  EXPECT_EQ(s[2].visible, true);
  // Chambers 1, 2, 4 and 5 are live, which gives the text "4". With chamber 1 under the hammer,
  // the third icon goes to frame 2.
  const int loaded[] = {2, 1, 1, 2, 1, 1};
  for (std::size_t i = 0; i < r.bulletArray.size(); ++i) r.bulletArray[i]->gotoAndStop(loaded[i]);
  r.currentRoundActive = 1;
  r.cylinderIsOpen = true;
  s = icons();
  EXPECT_EQ(s[0].frame, 1);
  EXPECT_EQ(s[1].frame, 2);
  EXPECT_EQ(s[1].text, "4");
  EXPECT_EQ(s[2].frame, 2);
  // Unlimited ammo blanks the count even though four rounds are live.
  EXPECT_EQ(icons(true)[1].text, "");
  r.useAllRounds = false;
  s = icons();
  EXPECT_EQ(s[2].visible, false);
  // A hidden icon carries no frame at all, so the check is for an empty value and not for a frame
  // number.
  EXPECT_FALSE(s[2].frame);
}

// A pull turns the cylinder before it fires. Starting at chamber 0, the first shot is therefore
// from chamber 1 and chamber 0 comes sixth; the seventh pull returns to chamber 1, now spent.
TEST(RevolverChambers, DoubleActionFiresEachChamberInTurnThenRunsDry) {
  Revolver t;
  t.loadAll();
  std::vector<int> fired;
  for (int pull = 0; pull < 7; ++pull) {
    auto before = t.frames();
    t.pull();
    // Stays -1 when no chamber went from live to spent during this pull.
    int which = -1;
    for (int i = 0; i < 6; ++i)
      if (before[static_cast<std::size_t>(i)] == 1 && t.frames()[static_cast<std::size_t>(i)] == 2) which = i;
    fired.push_back(which);
  }
  EXPECT_EQ(fired, (std::vector<int>{1, 2, 3, 4, 5, 0, -1}));
  EXPECT_EQ(t.count("MagnumFire"), 6);
  EXPECT_EQ(t.count("RevolverDryFireUnCocked"), 7);
}

// Cocking turns the cylinder, and a pull on a cocked hammer does not turn it again. Cock then
// pull: 0 to 1, and chamber 1 fires. Cock, let down, pull: the first touch turns to 1, letting
// down leaves it there, and the uncocked pull turns to 2 and fires that, so chamber 1 stays live.
TEST(RevolverChambers, SingleActionFiresTheChamberAdvancedAtCocking) {
  struct Case {
    const char* name;
    std::vector<char> steps;  // c: hammer touch, p: trigger pull
    int expectedFired;
    std::vector<std::string> sounds;
  };
  const std::vector<Case> cases = {
      {"cock then pull", {'c', 'p'}, 1, {"RevolverCockHandle", "RevolverDryFireCocked", "MagnumFire"}},
      {"cock, let down, pull skips one", {'c', 'c', 'p'}, 2,
       {"RevolverCockHandle", "RevolverDeCock", "RevolverDryFireUnCocked", "MagnumFire"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Revolver t;
    t.loadAll();
    for (char s : c.steps) s == 'c' ? t.hammer() : t.pull();
    auto f = t.frames();
    // One spent case in all, so the check on the expected chamber also rules out a second shot.
    EXPECT_EQ(std::count(f.begin(), f.end(), 2), 1);
    EXPECT_EQ(f[static_cast<std::size_t>(c.expectedFired)], 2);
    EXPECT_EQ(t.h.soundsPlayed(), c.sounds);
    EXPECT_FALSE(t.r().isCocked);
  }
}

TEST(RevolverChambers, HammerTouchDuringDoubleActionPullCocksAndAdvancesAgain) {
  Revolver t;
  t.loadAll();
  t.tapCentre(*t.r().revolver_Trigger_Hit);  // advances to 1
  // Well short of the 100 ms a pull needs, so the shot is still pending when the hammer is
  // touched.
  t.h.advance(40);
  t.tapCentre(*t.r().revolver_Hammer_Hit);  // cocks, advances to 2; takes over the trigger's tween
  t.h.advance(600);
  EXPECT_EQ(t.r().currentRoundActive, 2);
  EXPECT_TRUE(t.r().isCocked);
  EXPECT_FALSE(t.played("MagnumFire"));
  // The hammer is already cocked, so this pull fires chamber 2 where it stands.
  t.pull();
  EXPECT_EQ(t.frames()[2], 2);
}

TEST(RevolverChambers, UnlimitedAmmoKeepsFiredRoundsLive) {
  Revolver t;
  t.loadAll();
  t.r().unlimitedAmmo = true;
  // Nine pulls go past a full turn: chambers 1, 2 and 3 each fire twice, which needs their rounds
  // to be live again.
  for (int i = 0; i < 9; ++i) t.pull();
  EXPECT_EQ(t.count("MagnumFire"), 9);
  EXPECT_EQ(t.r().liveRounds(), 6);
}

TEST(RevolverChambers, OpenCylinderIgnoresHammerAndTrigger) {
  Revolver t;
  t.loadAll();
  t.r().fl_Rev_OpenClose();
  t.h.advance(400);
  // Drops the sounds of the opening, so that whatever is recorded from here on comes from the two
  // calls below.
  t.h.clearRecords();
  double hammerRot = t.r().revolver_Hammer->rotation(), trig = t.r().revolver_Trigger->rotation();
  // Called directly instead of through the touch areas, so the refusal has to come from the
  // methods themselves.
  t.r().fl_Rev_Fire();
  t.r().fl_Rev_CockHammer();
  t.h.advance(400);
  EXPECT_TRUE(t.h.soundsPlayed().empty());
  EXPECT_EQ(t.r().revolver_Hammer->rotation(), hammerRot);
  EXPECT_EQ(t.r().revolver_Trigger->rotation(), trig);
  EXPECT_EQ(t.r().currentRoundActive, 0);
  EXPECT_FALSE(t.r().isCocked);
}

TEST(RevolverShot, RecoilTorchAndFlashFollowTheSingleShotRule) {
  // A negative scaleX mirrors the gun, and both the kick and the tilt must change sign with it.
  for (double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    Revolver t;
    t.loadAll();
    t.r().scaleX = 0.5 * sign;
    t.r().updateTarvelStageX();
    t.r().enableCameraFlash = true;
    double restX = t.r().x;
    // The drawn width is scaled to its size on the stage, then divided by 30. A width of 1200
    // would give 600 / 30 = 20: x drops by 20 unmirrored and rises by 20 mirrored.
    double kick = t.r().effects.drawnWidth() * 0.5 / 30;
    t.tapCentre(*t.r().revolver_Trigger_Hit);
    t.h.advance(100);  // the pull ends: the shot
    EXPECT_TRUE(t.played("MagnumFire"));
    EXPECT_EQ(t.doc->torchSteps(), std::vector<std::string>{"on"});
    EXPECT_TRUE(t.r().mc_FireBurst->visible);
    t.h.advance(100);  // the turning point, 0.1 s after the shot
    EXPECT_NEAR(t.r().x, restX - kick * sign, 1e-6);
    EXPECT_NEAR(t.r().rotation(), -3 * sign, 1e-6);
    EXPECT_EQ(t.doc->torchSteps(), (std::vector<std::string>{"on", "off"}));
    EXPECT_FALSE(t.r().mc_FireBurst->visible);
    t.h.advance(250);
    EXPECT_NEAR(t.r().x, restX, 1e-6);
    EXPECT_NEAR(t.r().rotation(), 0, 1e-6);
  }
}

TEST(RevolverShot, BarrelSmokeFollowsOnlyWithSmokeEffects) {
  for (bool smoke : {true, false}) {
    Revolver t;
    t.loadAll();
    t.r().simulateSmokeEffects = smoke;
    t.pull();
    // The smoke is checked 1.8 s after the tap, long after the recoil has ended.
    t.h.advance(1500);
    EXPECT_EQ(t.r().mc_BarrelSmoke->visible, smoke);
  }
}

}  // namespace
}  // namespace tarvels::testing
