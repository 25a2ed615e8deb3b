// The under-barrel grenade launcher worked by touch on its AUG host.
#include <gtest/gtest.h>

#include "bullpup_rig.hpp"
#include "weapons/smg/aug_all.hpp"

namespace tarvels::weapons::test {
namespace {

using L = M203All;

// The AUG with its launcher, as the panel leaves it fitted, and the launcher's
// controls in the user's terms.
struct LauncherRig : BullpupRig<AUGAll> {
  M203All& m;
  static constexpr int kGripFinger = 8;

  explicit LauncherRig(bool mirrored = false)
      : BullpupRig<AUGAll>("stage_AUG", true, mirrored), m(*gun->acc_GrenadeLauncher) {
    clear();
  }
  platform::Point on(double x, double y) const { return m.localToGlobal({x, y}); }
  double closed() const { return m.actionClosedX; }
  double gripX() const { return m.mc_Grip->x; }

  void tapRelease() { tapOn(*m.mc_Release_Hitbox, 7); }
  void tapSafety() { tapOn(*m.mc_Safety_Hitbox, 7); }
  void pullTrigger() { tapOn(*m.mc_Trigger_Hitbox, 10); }
  void tapGrenade() { tapOn(*m.mc_ChamberRound, 9); }

  // Takes the grip at its middle with one finger.
  static constexpr double kHold = 150, kHoldY = 40;
  void grab() {
    auto p = on(gripX() + kHold, kHoldY);
    h.touchDown(kGripFinger, p.x, p.y);
  }
  // Moves the holding finger so that the grip goes to x, a frame a step.
  void gripTo(double x, int steps = 12) {
    double from = m.globalToLocal(*h.stage().touchPosition(kGripFinger)).x;
    double to = x + kHold;
    for (int i = 1; i <= steps; ++i) {
      auto p = on(from + (to - from) * i / steps, kHoldY);
      h.touchMove(kGripFinger, p.x, p.y);
      advance(16);
    }
  }
  void lift() {
    auto p = *h.stage().touchPosition(kGripFinger);
    h.touchUp(kGripFinger, p.x, p.y);
  }
  // Release, slide open, wait for the fresh grenade, tap it in, slide home.
  void loadByHand() {
    tapRelease();
    advance(300);
    grab();
    gripTo(m.actionOpenX);
    lift();
    advance(600);
    tapGrenade();
    advance(500);
    grab();
    gripTo(closed());
    lift();
    advance(300);
  }
  void safetyOff() {
    tapSafety();
    advance(500);
  }
  bool grenadeSeated() const {
    const auto& g = *m.mc_ChamberRound;
    return g.visible && g.alpha == 1 && g.x == m.shellLoadedX && g.y == m.shellLoadedY &&
           g.currentFrameLabel() == kLiveRound;
  }
  bool grenadeWaiting() const {
    const auto& g = *m.mc_ChamberRound;
    return g.visible && g.alpha == 1 && g.x == m.shellStagingX && g.y == m.shellStagingY;
  }
  double soundAt(const std::string& sound) {
    auto t = timesOf(sound);
    return t.empty() ? -1 : t.back();
  }
};

TEST(M203Drawing, GripAndTubeStandWhereTheStepsPoseThemAndEveryAreaTakesItsTouch) {
  LauncherRig r;
  auto& m = r.m;
  EXPECT_DOUBLE_EQ(m.actionClosedX, L::kDrawnGripX);
  EXPECT_DOUBLE_EQ(m.tubeClosedX, L::kDrawnTubeX);
  EXPECT_DOUBLE_EQ(m.actionOpenX, L::kDrawnGripX + 480);
  EXPECT_DOUBLE_EQ(m.tubeOpenX, L::kDrawnTubeX + 480);
  EXPECT_DOUBLE_EQ(m.mc_Grip->y, 85.65) << "the line the grip slides on";
  EXPECT_EQ(m.mc_BarrellSmokePuff->frameOfLabel("start"), 1);
  for (auto* a : {m.mc_Tube_Hitbox.get(), m.mc_Release_Hitbox.get(), m.mc_Safety_Hitbox.get(),
                  m.mc_Trigger_Hitbox.get()}) {
    auto c = centre(*a);
    EXPECT_EQ(r.h.stage().touchTarget(c.x, c.y).get(), a) << a->name;
  }
  // The areas the grip and the waiting grenade are taken by leave the AUG's own areas alone.
  for (auto* a : {r.gun->mc_hitbox_Trigger.get(), r.gun->mc_hitbox_ChargingHandle.get()}) {
    auto c = centre(*a);
    EXPECT_EQ(r.h.stage().touchTarget(c.x, c.y).get(), a) << a->name;
  }
  EXPECT_NO_THROW(r.h.services().sounds.validate({L::kTouchSlide, L::kReleaseButton, L::kCrackOpen, L::kFullOpen,
                                                  L::kFullClose, L::kGrenadeInsert, L::kSafety, L::kFire,
                                                  L::kExplosion, L::kDryFire}));
}

TEST(M203, HostSetUpLeavesItShutLatchedEmptyAndSafe) {
  LauncherRig r;
  auto& m = r.m;
  EXPECT_DOUBLE_EQ(r.gripX(), m.actionClosedX);
  EXPECT_TRUE(m.actionReleaseEngaged);
  EXPECT_TRUE(m.launcherHasFired);
  EXPECT_FALSE(m.mc_ChamberRound->visible);
  EXPECT_DOUBLE_EQ(m.mc_ChamberRound->x, m.shellOffScreenX);
  EXPECT_DOUBLE_EQ(m.mc_ChamberRound->y, m.shellOffScreenY);
  EXPECT_EQ(m.firingMode, "safe");
  EXPECT_FALSE(m.mc_BarrellSmokePuff->visible);
}

TEST(M203, ManualCycleOpensLoadsShutsAndFires) {
  LauncherRig r;
  auto& m = r.m;
  // The release cracks the tube 80 open in 0.2 s and unlatches it.
  auto c = centre(*m.mc_Release_Hitbox);
  r.h.touchDown(7, c.x, c.y);
  EXPECT_EQ(m.mc_Release->currentFrameLabel(), "open");
  r.h.touchUp(7, c.x, c.y);
  EXPECT_EQ(m.mc_Release->currentFrameLabel(), "open") << "its area hid under the finger";
  EXPECT_EQ(r.sounds(), (std::vector<std::string>{L::kReleaseButton, L::kCrackOpen}));
  EXPECT_FALSE(m.actionReleaseEngaged);
  EXPECT_FALSE(m.mc_Release_Hitbox->visible);
  r.advance(250);
  EXPECT_DOUBLE_EQ(r.gripX(), m.actionClosedX + 80);
  EXPECT_DOUBLE_EQ(m.mc_Tube->x, m.tubeClosedX + 80);

  // Slid open: the open sound as the grip comes within 20 of the end, and a fresh grenade rises in 0.5 s.
  r.clear();
  r.grab();
  r.gripTo(m.actionOpenX - 30);
  EXPECT_TRUE(r.timesOf(L::kFullOpen).empty());
  r.gripTo(m.actionOpenX, 2);
  EXPECT_EQ(r.timesOf(L::kFullOpen).size(), 1u);
  EXPECT_DOUBLE_EQ(m.mc_Tube->x, m.tubeOpenX);
  r.lift();
  EXPECT_DOUBLE_EQ(r.gripX(), m.actionOpenX) << "the grip stays where it was let go";
  r.advance(550);
  EXPECT_TRUE(r.grenadeWaiting());
  EXPECT_DOUBLE_EQ(m.mc_ChamberRound->rotation(), m.shellStagingRotation);
  EXPECT_FALSE(m.launcherHasFired);

  // Tapped: to the breech in 0.2 s, into the tube in 0.2 s, then it rides with the grip.
  r.tapGrenade();
  EXPECT_EQ(r.sounds().back(), L::kGrenadeInsert);
  r.advance(190);
  EXPECT_NEAR(m.mc_ChamberRound->x, m.shellLoadedX, 5);
  r.advance(250);
  EXPECT_DOUBLE_EQ(m.mc_ChamberRound->y, m.shellLoadedY);
  EXPECT_DOUBLE_EQ(m.mc_ChamberRound->x, m.actionOpenX + m.shellOffset);
  EXPECT_TRUE(m.tubeAndGrenadeMated);
  r.grab();
  r.gripTo(m.actionClosedX + 200);
  EXPECT_DOUBLE_EQ(m.mc_ChamberRound->x, r.gripX() + m.shellOffset);

  // Slid home: the close sound, the grip snaps home, the grenade is seated and the tube latched.
  r.clear();
  r.gripTo(m.actionClosedX);
  r.lift();
  r.advance(150);
  EXPECT_EQ(r.sounds(), std::vector<std::string>{L::kFullClose});
  EXPECT_DOUBLE_EQ(r.gripX(), m.actionClosedX);
  EXPECT_TRUE(r.grenadeSeated());
  EXPECT_TRUE(m.actionReleaseEngaged);
  EXPECT_FALSE(m.tubeAndGrenadeMated);
  EXPECT_TRUE(m.mc_Release_Hitbox->visible);

  // Safety off: the lever turns to -75 in 0.4 s and its area moves 60 to the right.
  r.tapSafety();
  r.advance(450);
  EXPECT_EQ(m.firingMode, "semi");
  EXPECT_DOUBLE_EQ(m.mc_Safety->rotation(), -75);
  EXPECT_DOUBLE_EQ(m.mc_Safety_Hitbox->x, m.safetyHitBoxX + 60);

  // The shot, the explosion 0.6 s later, the case left spent in the tube.
  r.clear();
  double t0 = r.now() / 1000;
  r.pullTrigger();
  r.advance(700);
  EXPECT_DOUBLE_EQ(r.soundAt(L::kFire), t0);
  EXPECT_NEAR(r.soundAt(L::kExplosion) - t0, 0.6, 0.017);
  EXPECT_EQ(m.mc_ChamberRound->currentFrameLabel(), kSpentRound);
  EXPECT_TRUE(m.launcherHasFired);
  EXPECT_DOUBLE_EQ(m.mc_Trigger->rotation(), 0) << "back at rest once the finger lifted";
}

TEST(M203, OpeningThrowsALiveGrenadeOutFrom460AndASpentCaseFrom250) {
  struct Case {
    bool fired;
    double stays, goes;
  };
  for (auto [fired, stays, goes] : {Case{false, 450, 470}, Case{true, 240, 260}}) {
    SCOPED_TRACE(fired ? "spent case" : "live grenade");
    LauncherRig r;
    auto& m = r.m;
    r.loadByHand();
    if (fired) {
      r.safetyOff();
      r.pullTrigger();
      r.advance(800);
    }
    r.tapRelease();
    r.advance(300);
    r.grab();
    r.gripTo(m.actionClosedX + stays);
    r.advance(300);
    EXPECT_DOUBLE_EQ(m.mc_ChamberRound->y, m.shellLoadedY) << "still at the breech";
    r.gripTo(m.actionClosedX + goes, 2);
    r.lift();
    r.advance(300);
    EXPECT_GT(m.mc_ChamberRound->y, m.shellLoadedY + 100) << "dropping away";
    // Gone; a fresh grenade only once the grip is at the open end (from 460 on).
    r.advance(400);
    EXPECT_EQ(m.mc_ChamberRound->visible, goes >= 460);
    r.grab();
    r.gripTo(m.actionOpenX);
    r.lift();
    r.advance(550);
    EXPECT_TRUE(r.grenadeWaiting());
    EXPECT_EQ(m.mc_ChamberRound->currentFrameLabel(), kLiveRound);
  }
}

TEST(M203, AutomaticReloadOpensLoadsAndShutsOnOneTouch) {
  LauncherRig r;
  auto& m = r.m;
  r.gun->autoReload = true;
  double t0 = r.now() / 1000;
  r.tapRelease();
  EXPECT_EQ(r.sounds(), std::vector<std::string>{L::kReleaseButton}) << "no crack: the tube runs open";
  EXPECT_FALSE(m.mc_Release_Hitbox->visible);
  r.advance(420);
  EXPECT_DOUBLE_EQ(r.gripX(), m.actionOpenX);
  double opened = r.soundAt(L::kFullOpen);
  EXPECT_GT(opened, t0);
  EXPECT_LE(opened - t0, 0.4);
  // The fresh grenade comes up in 0.5 s and is pushed in 0.6 s after it started up.
  r.advance(2500);
  double pushed = r.soundAt(L::kGrenadeInsert);
  EXPECT_NEAR(pushed - opened, 0.6, 0.02);
  // The tube starts shut 0.3 s into the push into the tube, and closes in 0.4 s.
  double shut = r.soundAt(L::kFullClose);
  EXPECT_GT(shut - pushed, 0.2 + 0.3);
  EXPECT_LT(shut - pushed, 0.2 + 0.3 + 0.4);
  EXPECT_TRUE(r.grenadeSeated());
  EXPECT_DOUBLE_EQ(r.gripX(), m.actionClosedX);
  EXPECT_TRUE(m.actionReleaseEngaged);
  EXPECT_TRUE(m.mc_Release_Hitbox->visible);
  EXPECT_FALSE(m.boltTimer->running());

  // The grip cannot be dragged in this mode: a touch on it only sounds.
  r.clear();
  r.grab();
  r.gripTo(m.actionClosedX + 300);
  r.lift();
  EXPECT_EQ(r.sounds(), std::vector<std::string>{L::kTouchSlide});
  EXPECT_DOUBLE_EQ(r.gripX(), m.actionClosedX);

  // A second touch on a launcher holding a live grenade throws it out and loads a fresh one.
  r.tapRelease();
  r.advance(500);
  EXPECT_GT(m.mc_ChamberRound->y, m.shellLoadedY + 5);
  r.advance(4000);
  EXPECT_TRUE(r.grenadeSeated());
  EXPECT_EQ(r.timesOf(L::kGrenadeInsert).size(), 1u);
}

// The automatic opening unlatched nothing, so with automatic reload switched
// off before the tube shut, the open tube could neither be slid nor released.
TEST(M203, TubeOpenedAutomaticallyCanBeShutByHandOnceAutomaticReloadIsOff) {
  LauncherRig r;
  auto& m = r.m;
  r.gun->autoReload = true;
  r.tapRelease();
  r.advance(100);
  r.gun->autoReload = false;
  r.advance(2000);
  EXPECT_DOUBLE_EQ(r.gripX(), m.actionOpenX) << "nothing shuts it now";
  EXPECT_TRUE(r.grenadeWaiting());
  r.tapGrenade();
  r.advance(500);
  r.clear();
  r.grab();
  r.gripTo(m.actionClosedX);
  r.lift();
  r.advance(150);
  EXPECT_EQ(r.sounds(), (std::vector<std::string>{L::kTouchSlide, L::kFullClose}));
  EXPECT_TRUE(r.grenadeSeated());
  EXPECT_TRUE(m.actionReleaseEngaged);
}

TEST(M203, ShotKicksTheHostSlotFurtherThanItsOwnAndHoldsBackItsBarrelSmoke) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "left hand" : "right hand");
    LauncherRig r(mirrored);
    auto& m = r.m;
    r.loadByHand();
    r.safetyOff();
    auto& e = r.gun->effects;
    double rest = e.stageGunX;
    double kick = e.drawnWidth() * r.scale() / 60 * (mirrored ? -1 : 1);
    EXPECT_DOUBLE_EQ(e.recoilDistance, kick) << "the layout gave the kick before any trigger touch";
    r.clear();
    r.pullTrigger();
    EXPECT_TRUE(m.mc_Round_In_Flight->visible);
    EXPECT_TRUE(m.mc_BarrellSmokePuff->visible);
    EXPECT_DOUBLE_EQ(m.mc_BarrellSmokePuff->alpha, 0.5);
    r.advance(100);
    EXPECT_FALSE(m.mc_Round_In_Flight->visible) << "seen for 0.05 s";
    EXPECT_DOUBLE_EQ(r.gun->x, rest - 1.2 * kick);
    EXPECT_NEAR(r.gun->rotation(), e.recoilRotation, 1e-9);
    EXPECT_LT(e.recoilRotation * (mirrored ? -1 : 1), 0);
    r.advance(220);
    EXPECT_DOUBLE_EQ(r.gun->x, rest) << "the host's return";
    EXPECT_DOUBLE_EQ(r.gun->rotation(), 0);
    EXPECT_GT(m.mc_BarrellSmokePuff->x, m.smokeStagingX + 20) << "drifting forward";
    r.advance(320);
    EXPECT_FALSE(m.mc_BarrellSmokePuff->visible);
    EXPECT_DOUBLE_EQ(m.mc_BarrellSmokePuff->x, m.smokeStagingX);
    r.advance(2500);
    EXPECT_FALSE(r.gun->mc_BarrelSmoke->visible) << "no barrel smoke after a launcher shot";
  }
}

TEST(M203, WithoutSmokeThereIsNoPuffAndTheBarrelSmokeStillStops) {
  LauncherRig r;
  auto& m = r.m;
  r.loadByHand();
  r.safetyOff();
  r.gun->simulateSmokeEffects = false;
  r.gun->effects.startBarrelSmokeAnimation();
  r.advance(500);
  ASSERT_TRUE(r.gun->mc_BarrelSmoke->visible);
  r.pullTrigger();
  EXPECT_FALSE(m.mc_BarrellSmokePuff->visible);
  EXPECT_FALSE(r.gun->mc_BarrelSmoke->visible);
  r.advance(2000);
  EXPECT_FALSE(r.gun->mc_BarrelSmoke->visible);
}

TEST(M203, TriggerThatCannotFireOnlyClicks) {
  struct Case {
    const char* what;
    void (*pose)(LauncherRig&);
    bool triggerMoves;
  };
  const Case cases[] = {
      {"safety on, grenade seated", [](LauncherRig& r) { r.loadByHand(); }, false},
      {"no grenade after the host's set-up", [](LauncherRig& r) { r.safetyOff(); }, true},
      {"spent case",
       [](LauncherRig& r) {
         r.loadByHand();
         r.safetyOff();
         r.pullTrigger();
         r.advance(800);
       },
       true},
      {"grip more than 10 from home",
       [](LauncherRig& r) {
         r.loadByHand();
         r.safetyOff();
         r.tapRelease();
         r.advance(300);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LauncherRig r;
    c.pose(r);
    r.clear();
    double x = r.gun->x;
    auto p = centre(*r.m.mc_Trigger_Hitbox);
    r.h.touchDown(10, p.x, p.y);
    r.advance(100);
    EXPECT_EQ(r.sounds(), std::vector<std::string>{L::kDryFire});
    EXPECT_EQ(r.m.mc_Trigger->rotation() > 0, c.triggerMoves);
    EXPECT_DOUBLE_EQ(r.gun->x, x) << "no kick";
    r.h.touchUp(10, p.x, p.y);
  }
}

TEST(M203, HostShotShutsAnOpenTube) {
  struct Case {
    const char* what;
    bool loadIntoTube;
  };
  for (auto [what, loadIntoTube] : {Case{"a waiting grenade is put away", false}, Case{"a riding one is seated", true}}) {
    SCOPED_TRACE(what);
    LauncherRig r;
    auto& m = r.m;
    r.loaded(30);
    r.tapOn(*r.gun->mc_hitbox_Fire_Selector, 2);
    r.tapRelease();
    r.advance(300);
    r.grab();
    r.gripTo(m.actionOpenX);
    r.lift();
    r.advance(600);
    if (loadIntoTube) {
      r.tapGrenade();
      r.advance(500);
    }
    r.clear();
    r.press();
    r.release();
    r.advance(800);
    EXPECT_DOUBLE_EQ(r.gripX(), m.actionClosedX);
    EXPECT_EQ(r.timesOf(L::kFullClose).size(), 1u);
    EXPECT_TRUE(m.actionReleaseEngaged);
    EXPECT_EQ(r.grenadeSeated(), loadIntoTube);
    // A put-away grenade comes back the next time the grip reaches the open end.
    if (!loadIntoTube) {
      EXPECT_FALSE(m.mc_ChamberRound->visible);
      r.tapRelease();
      r.advance(300);
      r.grab();
      r.gripTo(m.actionOpenX);
      r.lift();
      r.advance(550);
      EXPECT_TRUE(r.grenadeWaiting());
    }
  }
}

// What the accessory panel does when it takes the launcher off with its tube
// open: it asks the launcher to run the tube shut while the launcher slides away.
TEST(M203, TakenOffWithTheTubeOpenItRunsTheTubeShutWhileSlidingAway) {
  LauncherRig r;
  auto& m = r.m;
  r.tapRelease();
  r.advance(300);
  ASSERT_TRUE(m.tubeIsOpen());
  double fitted = m.x;
  r.h.runtime().tweens.to(r.gun->acc_GrenadeLauncher, 1, {{"x", fitted + 600}, {"alpha", 0}});
  if (m.tubeIsOpen()) m.closeTubeAutoReload();
  r.advance(1100);
  EXPECT_DOUBLE_EQ(r.gripX(), m.actionClosedX);
  EXPECT_DOUBLE_EQ(m.mc_Tube->x, m.tubeClosedX);
  EXPECT_TRUE(m.actionReleaseEngaged);
  EXPECT_EQ(r.timesOf(L::kFullClose).size(), 1u);
  EXPECT_FALSE(m.boltTimer->running());
  EXPECT_FALSE(m.tubeIsOpen());
}

TEST(M203, HostLetsGoOfAHeldGripWhenTheMenuOpens) {
  LauncherRig r;
  auto& m = r.m;
  r.tapRelease();
  r.advance(300);
  r.grab();
  r.gripTo(m.actionClosedX + 200);
  // The menu opens: the weapon's parts take no touches and the held grip is let go.
  r.gun->mouseChildren = false;
  r.gun->releaseHeldControls();
  EXPECT_FALSE(m.boltTimer->running());
  r.gripTo(m.actionOpenX);
  EXPECT_DOUBLE_EQ(r.gripX(), m.actionClosedX + 200) << "the finger moves on unseen";
  r.lift();
  r.gun->mouseChildren = true;
  // Taken again, it slides on from where it was let go.
  r.grab();
  r.gripTo(m.actionOpenX);
  r.lift();
  EXPECT_DOUBLE_EQ(r.gripX(), m.actionOpenX);
}

TEST(M203, HostCleanupTwiceLeavesTheLauncherDeafAndItsTimerStopped) {
  LauncherRig r;
  auto& m = r.m;
  r.tapRelease();
  r.advance(100);
  r.grab();
  ASSERT_TRUE(m.boltTimer->running());
  r.gun->killAllEventMonitorsAUG();
  r.gun->killAllEventMonitorsAUG();
  EXPECT_FALSE(m.boltTimer->running());
  for (auto* a : {m.mc_Tube_Hitbox.get(), m.mc_Release_Hitbox.get(), m.mc_Safety_Hitbox.get(),
                  m.mc_Trigger_Hitbox.get(), static_cast<platform::DisplayObject*>(m.mc_ChamberRound.get())})
    EXPECT_EQ(a->listenerCount(), 0u) << a->name;
  EXPECT_EQ(m.boltTimer->listenerCount(), 0u);
  double x = r.gripX();
  r.gripTo(m.actionOpenX);
  r.lift();
  r.clear();
  r.tapRelease();
  r.tapSafety();
  r.pullTrigger();
  r.tapGrenade();
  r.advance(1000);
  EXPECT_TRUE(r.sounds().empty());
  EXPECT_DOUBLE_EQ(r.gripX(), x) << "neither the finger nor the crack's tween moves it now";
  EXPECT_EQ(m.firingMode, "safe");
}

}  // namespace
}  // namespace tarvels::weapons::test
