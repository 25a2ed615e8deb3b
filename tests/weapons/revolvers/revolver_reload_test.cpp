// The revolver's cylinder, finger spin, ejector rod, speed loader and automatic reload.
#include "platform/core/stage.hpp"
#include "revolver_fixture.hpp"
#include "weapons/revolvers/revolver_all.hpp"

namespace tarvels::testing {
namespace {

using weapons::RevolverAll;

// Works a revolver clip by touch, tilt and clock, and checks the cylinder, finger spin, ejector
// rod, speed loader and automatic reload by state, frames and sounds. By hand the steps depend on
// each other: the cylinder opens, a full push of the rod ejects the rounds and brings the loader
// on, and the loader fills the chambers before the cylinder closes for firing. Tests follow that
// order through the helpers. Some call a handler directly, to show that it refuses by itself and
// not just because a touch missed.
struct Revolver : ClipFixture<RevolverAll> {
  explicit Revolver(bool accelerometer = true)
      : ClipFixture<RevolverAll>("stage_revolver", 30, 0.5, 560, 420, accelerometer) {}
  RevolverAll& r() { return *clip; }

  // The release button toggles, so a second call closes the cylinder. During an automatic reload
  // it only clicks.
  void open() {
    tapCentre(*r().revolver_ReloadButton);
    h.advance(400);
  }
  // Pushes the rod in by `by` units (crane units), holds it `holdMs`, lets go.
  // The rod is pushed by its knob, so the finger stays clear of the cylinder's area.
  void pushRod(double by = 130, double holdMs = 0) {
    auto& crane = *r().revolver_ArmAndCylinder;
    double fx = r().revolver_EjectorRod->x + 210, fy = r().revolver_EjectorRod->y;
    down(5, crane, fx, fy);
    // Four equal moves with a frame after each make this a drag and not a jump: 130 units go in as
    // steps of 32.5. The default ejects the rounds, while a push of 40 does not.
    for (int i = 1; i <= 4; ++i) {
      move(5, crane, fx - by * i / 4, fy);
      h.advanceFrames(1);
    }
    h.advance(holdMs);
    h.touchUp(5);
  }
  void loadWithLoader() {
    tapCentre(*r().revolver_Speed_Body);
    // Long enough for the rounds to be seated and the loader to fade out.
    h.advance(1200);
  }
  int cylinderFrame() { return r().revolver_Cylinder_All->currentFrame(); }
  // Finger spin on the cylinder area, in its own units.
  void spinDown(int id, double y) { down(id, *r().revolver_Cylinder_Hit, 0, y); }
  void spinMove(int id, double y) { move(id, *r().revolver_Cylinder_Hit, 0, y); }
  void spinUp(int id, double y) { up(id, *r().revolver_Cylinder_Hit, 0, y); }
};

TEST(RevolverCylinder, OpensAndClosesByTheRelease) {
  Revolver t;
  t.open();
  EXPECT_TRUE(t.r().cylinderIsOpen);
  EXPECT_EQ(t.r().revolver_ArmAndCylinder->currentFrame(), 7);
  // The rod has one height for the open cylinder and another for the closed one, so both are
  // checked along with the crane's frame.
  EXPECT_DOUBLE_EQ(t.r().revolver_EjectorRod->y, RevolverAll::kRodOpenY);
  EXPECT_TRUE(t.r().revolver_Cylinder_Hit->visible);
  for (auto& b : t.r().bulletArray) EXPECT_TRUE(b->visible);
  EXPECT_EQ(t.h.soundsPlayed(), (std::vector<std::string>{"RevolverCylinderOpenButton", "RevolverOpenCylinder"}));
  t.h.clearRecords();

  t.open();
  EXPECT_FALSE(t.r().cylinderIsOpen);
  EXPECT_EQ(t.r().revolver_ArmAndCylinder->currentFrame(), 1);
  EXPECT_DOUBLE_EQ(t.r().revolver_EjectorRod->y, RevolverAll::kRodClosedY);
  EXPECT_FALSE(t.r().revolver_Cylinder_Hit->visible);
  for (auto& b : t.r().bulletArray) EXPECT_FALSE(b->visible);
  EXPECT_TRUE(t.played("RevolverCloseCylinder"));
}

TEST(RevolverCylinder, CockedHammerStaysCockedThroughOpenAndClose) {
  Revolver t;
  t.tapCentre(*t.r().revolver_Hammer_Hit);
  t.h.advance(300);
  // The first call opens and the second closes; neither may let the hammer down.
  t.open();
  t.open();
  EXPECT_TRUE(t.r().isCocked);
}

TEST(RevolverFingerSpin, ReleaseSpeedDecidesTheSpin) {
  struct Case {
    // Positive is downwards. The rows show three outcomes: nothing, a new chamber without a spin,
    // and a new chamber with a drawn spin and its sound.
    double v;  // finger travel since the last 500 ms sample
    const char* run;  // label the drawn cylinder plays from, or "" when it does not spin
    const char* sound;
    bool randomChamber;
  };
  const std::vector<Case> cases = {
      {3, "", nullptr, false},
      {7, "", nullptr, true},
      {12, "speed2", "RevolverCylinderSpinMed", true},
      {18, "speed3", "RevolverCylinderSpinLong", true},
      {-4, "", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    Revolver t;
    // A fixed source makes the pick repeatable, and 3 differs from the starting chamber 0, so a
    // pick can be told from no pick.
    t.h.runtime().random.setSource([] { return 0.55; });  // chamber 3
    t.open();
    t.h.clearRecords();
    t.spinDown(1, 0);
    t.spinMove(1, 1);  // starts the sample timer
    // Just over one 500 ms period, so exactly one sample is taken, with the finger at 1.
    t.h.advance(520);  // one sample: 1
    // The travel since the sample is then v: for 12 the finger goes from 1 to 13. For -4 it ends
    // at -3, only 3 above its start and short of the 10 that would close the cylinder.
    t.spinMove(1, 1 + c.v);
    t.spinUp(1, 1 + c.v);
    EXPECT_EQ(t.r().currentRoundActive, c.randomChamber ? 3 : 0);
    // Rows without a spin have no sound name, so the sound is looked up only on this side.
    if (*c.run) {
      EXPECT_EQ(t.r().revolver_Cylinder_All->currentLabel(), c.run);
      EXPECT_TRUE(t.r().revolver_Cylinder_All->isPlaying());
      EXPECT_EQ(t.count(c.sound), 1);
    } else {
      EXPECT_FALSE(t.played("RevolverCylinderSpinMed"));
      EXPECT_FALSE(t.played("RevolverCylinderSpinLong"));
    }
    EXPECT_FALSE(t.r().spinGestureActive());
  }
}

TEST(RevolverFingerSpin, StepsAtMostOncePerFrameAndTheStepPointJumpsToTheFinger) {
  Revolver t;
  t.open();
  t.h.clearRecords();
  t.spinDown(1, 0);
  t.spinMove(1, 4);
  t.h.advanceFrames(2);
  EXPECT_EQ(t.cylinderFrame(), 1);  // under 5: no step
  t.spinMove(1, 24);                // far in one move
  // Three frames pass to show that the rest of the long move is not paid out later. If the step
  // point rose by 5 at a time, 24 would give more steps here.
  t.h.advanceFrames(3);
  EXPECT_EQ(t.cylinderFrame(), 2);  // one step; the step point is now 24
  // Each position is exactly 5 past the last step point, 24 to 29 and so on, so three steps take
  // the drawing from frame 2 to 5.
  for (double y : {29.0, 34.0, 39.0}) {
    t.spinMove(1, y);
    t.h.advanceFrames(1);
  }
  EXPECT_EQ(t.cylinderFrame(), 5);
  EXPECT_EQ(t.count("RevolverCylinderMoveForward1"), 4);
  EXPECT_EQ(t.r().currentRoundActive, 0);  // steps change the drawing only
}

TEST(RevolverFingerSpin, UpwardSwipeOfTenClosesAndTheTouchDoesNothingMore) {
  Revolver t;
  t.open();
  t.spinDown(1, 20);
  // 20 to 11 is 9 units up, one short; the next move makes it 10 and closes.
  t.spinMove(1, 11);
  EXPECT_TRUE(t.r().cylinderIsOpen);
  t.spinMove(1, 10);
  EXPECT_FALSE(t.r().cylinderIsOpen);
  t.h.clearRecords();
  // The same finger goes on 50 units down, which would step an open cylinder.
  t.spinMove(1, 60);
  t.h.advanceFrames(3);
  t.spinUp(1, 60);
  EXPECT_TRUE(t.h.soundsPlayed().empty());
}

TEST(RevolverFingerSpin, ASecondFingerTakesOverAndLeavesNoTimerBehind) {
  Revolver t;
  t.open();
  t.spinDown(1, 0);
  t.spinMove(1, 2);  // finger 1's sample timer runs
  // The second finger replaces the first one's gesture, so lifting it leaves none active although
  // finger 1 is still down.
  t.spinDown(2, 40);
  EXPECT_TRUE(t.r().spinGestureActive());
  t.spinUp(2, 40);
  EXPECT_FALSE(t.r().spinGestureActive());
  // Taken after the takeover, so a later change could only come from what finger 1 left behind.
  double sample = t.r().previousFingerLocation;
  int frame = t.cylinderFrame();
  t.spinMove(1, 80);  // the first finger's gesture is gone with its listeners
  // More than two sample periods, so a timer still running would have stored finger 1's new
  // position.
  t.h.advance(1200);
  t.spinUp(1, 80);
  EXPECT_EQ(t.r().previousFingerLocation, sample);
  EXPECT_EQ(t.cylinderFrame(), frame);
  EXPECT_FALSE(t.played("RevolverCylinderSpinLong"));
}

TEST(RevolverFingerSpin, CleanupEndsAGestureInFlight) {
  Revolver t;
  t.open();
  t.spinDown(1, 0);
  t.spinMove(1, 2);
  t.r().killAllEventMonitorsRevolver();
  EXPECT_FALSE(t.r().spinGestureActive());
  EXPECT_EQ(t.r().setUpListenerCount(), 0u);
  // The end of the touch is listened for on the stage, so it is checked there by name as well as
  // through the clip's own count.
  EXPECT_FALSE(t.h.stage().hasListener(platform::TouchEvents::TOUCH_END, t.clip.get(), "fl_CylinderTouchEnd"));
  EXPECT_EQ(t.r().flickWatchCount(), 0u);
  t.h.clearRecords();
  double sample = t.r().previousFingerLocation;
  t.spinMove(1, 50);
  t.h.advance(1500);
  t.spinUp(1, 90);
  EXPECT_TRUE(t.h.soundsPlayed().empty());
  EXPECT_EQ(t.r().previousFingerLocation, sample);
  EXPECT_EQ(t.cylinderFrame(), 1);
}

TEST(RevolverRod, PushEjectsEveryRoundAndOffersTheLoader) {
  Revolver t;
  // Frame 1 is a live round, so the ejection is seen to throw out unfired rounds too.
  for (auto& b : t.r().bulletArray) b->gotoAndStop(1);
  t.open();
  t.h.clearRecords();
  t.pushRod();
  EXPECT_FALSE(t.r().roundsNotEjected);
  EXPECT_EQ(t.h.soundsPlayed(), (std::vector<std::string>{"RevolverEjectorRodBeingPress",
                                                          "RevolverShellsSlideOutAndFall",
                                                          "RevolverEjectorRodBeingRelease"}));
  // The loader waits about a second and a half after the rod returns, so the offer is checked
  // after that.
  t.h.advance(1600);
  for (auto& b : t.r().bulletArray) {
    EXPECT_DOUBLE_EQ(b->x, t.r().initialBulletX - 1000);  // live ones too
    EXPECT_DOUBLE_EQ(b->alpha, 0);
  }
  EXPECT_DOUBLE_EQ(t.r().revolver_Speed_All->x, t.r().initialSpeedLoaderX + 500);
  EXPECT_DOUBLE_EQ(t.r().revolver_Speed_All->alpha, 1);
  EXPECT_TRUE(t.r().speedLoaderOnStage);

  t.h.clearRecords();
  // The rounds are already out, so the sound is skipped, but each full push still restarts the
  // offer.
  t.pushRod();  // again, without loading: no eject sound, loader offered anew
  EXPECT_FALSE(t.played("RevolverShellsSlideOutAndFall"));
  EXPECT_TRUE(t.r().speedLoaderOnStage);
}

TEST(RevolverRod, HeldRodKeepsTheLoaderAwayUntilOneAndAHalfSecondsAfterItReturns) {
  Revolver t;
  t.open();
  t.pushRod(130, 2000);
  // The rod was held for 2000 ms, longer than the wait itself, so the wait can't have been counted
  // from the push.
  EXPECT_DOUBLE_EQ(t.r().revolver_Speed_All->x, t.r().initialSpeedLoaderX);
  double released = t.h.nowMs();
  t.h.advance(1400);
  // Less than 1500 ms after the release, the loader may not have arrived yet.
  EXPECT_LT(t.r().revolver_Speed_All->x, t.r().initialSpeedLoaderX + 500);
  t.h.advance(300);
  EXPECT_DOUBLE_EQ(t.r().revolver_Speed_All->x, t.r().initialSpeedLoaderX + 500);
  EXPECT_GE(t.h.nowMs() - released, 1500);
}

TEST(RevolverLoader, LoadsAllSixOrOneByMode) {
  struct Case {
    bool oneRound;
    std::vector<int> frames;
  };
  for (const auto& c : {Case{false, {1, 1, 1, 1, 1, 1}}, Case{true, {1, 2, 2, 2, 2, 2}}}) {
    SCOPED_TRACE(c.oneRound);
    Revolver t;
    t.open();
    t.pushRod();
    t.h.advance(1600);
    // The switch belongs to the loader, so it can be tapped only once the ejection has brought the
    // loader on.
    if (c.oneRound) t.tapCentre(*t.r().revolver_Speed_Btn_All);
    t.h.clearRecords();
    t.loadWithLoader();
    std::vector<int> f;
    for (auto& b : t.r().bulletArray) f.push_back(b->currentFrame());
    EXPECT_EQ(f, c.frames);
    EXPECT_TRUE(t.r().roundsSeated());
    // Seating new rounds sets this again, so that the next push of the rod has something to eject.
    EXPECT_TRUE(t.r().roundsNotEjected);
    EXPECT_EQ(t.h.soundsPlayed(), (std::vector<std::string>{"RevolverSpeedLoaderButtonPush", "RevolverShellsSlideIn",
                                                            "RevolverShellsSlideInThenSpeedLoaderPushOut"}));
    EXPECT_DOUBLE_EQ(t.r().revolver_Speed_All->alpha, 0);
    t.open();  // close
    t.tapCentre(*t.r().revolver_Trigger_Hit);
    t.h.advance(300);
    EXPECT_EQ(t.played("MagnumFire"), !c.oneRound);  // one-round: chamber 1 is empty
  }
}

TEST(RevolverLoader, OneRoundSwitchNeverRevivesSpentCases) {
  Revolver t;
  t.open();
  t.pushRod();
  t.h.advance(1600);
  t.loadWithLoader();
  t.open();  // close
  // Three of six rounds are fired, so three live ones are left for the count below.
  for (int i = 0; i < 3; ++i) {
    t.tapCentre(*t.r().revolver_Trigger_Hit);
    t.h.advance(300);
  }
  ASSERT_EQ(t.r().liveRounds(), 3);
  t.open();
  t.pushRod(40);  // a short push: the rounds ride out a little, no ejection
  t.h.advance(300);
  ASSERT_TRUE(t.r().roundsNotEjected);
  // The loader has gone, so its switch takes no touch at all.
  t.h.clearRecords();
  // Called directly, as no touch reaches the switch of a loader that is away. The handler has to
  // refuse by itself.
  t.r().fl_switchTo1Round();
  EXPECT_TRUE(t.h.soundsPlayed().empty());
  EXPECT_TRUE(t.r().useAllRounds);
  // Offered again after an ejection, the switch changes the loader alone.
  t.pushRod();
  t.h.advance(1600);
  // A pattern that no loading produces: one live round, at index 4. If the switch redrew the
  // chambers in either direction, the count of 1 would change.
  for (auto& b : t.r().bulletArray) b->gotoAndStop(2);
  t.r().bulletArray[4]->gotoAndStop(1);
  t.tapCentre(*t.r().revolver_Speed_Btn_All);
  EXPECT_FALSE(t.r().useAllRounds);
  EXPECT_EQ(t.r().revolver_Speed_Btn_All->currentFrame(), 2);
  EXPECT_EQ(t.r().liveRounds(), 1);
  EXPECT_TRUE(t.r().revolver_SL_Bullets[0]->visible);
  EXPECT_FALSE(t.r().revolver_SL_Bullets[1]->visible);
  t.tapCentre(*t.r().revolver_Speed_Btn_All);
  EXPECT_TRUE(t.r().useAllRounds);
  EXPECT_EQ(t.r().liveRounds(), 1);
}

TEST(RevolverLoader, ALoaderThatHasLeftTakesNoTouches) {
  Revolver t;
  t.open();
  t.pushRod();
  t.h.advance(1600);
  t.loadWithLoader();
  t.h.advance(1000);
  ASSERT_FALSE(t.r().speedLoaderOnStage);
  // Forced visible, so that it is the loader's having left that stops the touch, not its being
  // hidden.
  t.r().revolver_Speed_All->visible = true;  // even where it can still be seen
  t.h.clearRecords();
  t.tapCentre(*t.r().revolver_Speed_Body);
  // The handler is also called past the touch handling, and must refuse just the same.
  t.r().fl_ClickToLoadSL();
  EXPECT_FALSE(t.played("RevolverSpeedLoaderButtonPush"));
}

TEST(RevolverAutoReload, OneTouchOpensEjectsLoadsAndClosesInAboutTwoPointFourSeconds) {
  Revolver t;
  t.r().autoReload = true;
  t.h.advanceFrames(1);
  t.tapCentre(*t.r().revolver_ReloadButton);
  double start = t.h.nowMs();
  double closedAt = -1;
  while (t.h.nowMs() - start < 4000) {
    t.h.advanceFrames(1);
    // Only the first closed frame is kept. The cylinder is open by the first frame after the tap,
    // otherwise this would record a time near zero.
    if (closedAt < 0 && t.r().cylinderIsOpen == false) closedAt = t.h.nowMs() - start;
  }
  // The tolerance of 70 ms is about two frames at 30 frames a second.
  EXPECT_NEAR(closedAt, 2410, 70);
  EXPECT_EQ(t.r().liveRounds(), 6);
  EXPECT_TRUE(t.r().roundsSeated());
  EXPECT_EQ(t.count("RevolverShellsSlideInThenSpeedLoaderPushOut"), 2);
  auto s = t.h.soundsPlayed();
  // The order is compared for the opening seven sounds; the push-out sound comes later and is only
  // counted.
  std::vector<std::string> firsts(s.begin(), s.begin() + 7);
  EXPECT_EQ(firsts, (std::vector<std::string>{"RevolverCylinderOpenButton", "RevolverOpenCylinder",
                                              "RevolverCylinderOpenButton", "RevolverEjectorRodBeingPress",
                                              "RevolverShellsSlideOutAndFall", "RevolverEjectorRodBeingRelease",
                                              "RevolverShellsSlideIn"}));
  EXPECT_DOUBLE_EQ(t.r().revolver_Speed_All->alpha, 0);
}

TEST(RevolverAutoReload, LocksOutTheHandControls) {
  Revolver t;
  t.r().autoReload = true;
  // The 400 ms this takes lie well inside the reload of about 2.4 seconds, so the controls are
  // tried while it runs.
  t.open();
  t.h.clearRecords();
  t.r().fl_switchTo1Round();
  t.spinDown(1, 0);
  EXPECT_FALSE(t.r().spinGestureActive());
  EXPECT_TRUE(t.r().useAllRounds);
  t.tapCentre(*t.r().revolver_ReloadButton);
  EXPECT_TRUE(t.r().cylinderIsOpen);  // a release touch only clicks
}

TEST(RevolverFlick, AYChangeOfMoreThanPointEightClosesOnlyInHandMode) {
  struct Case {
    const char* name;
    bool accelerometer, useAccelerometer, autoReload;
    // Change in y from the resting 0.1, so 0.9 tilts to 1.0. The limit itself, 0.8, does not
    // close.
    double dy;
    bool closes;
  };
  const std::vector<Case> cases = {
      {"flick", true, true, false, 0.9, true},
      {"small tilt", true, true, false, 0.8, false},
      {"option off", true, false, false, 2, false},
      {"no accelerometer", false, true, false, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Revolver t(c.accelerometer);
    t.r().useAccelerometer = c.useAccelerometer;
    // The resting tilt is set before the opening, so the later tilt is measured against a known
    // value.
    t.h.tilt(0, 0.1, 1);
    t.open();
    t.h.tilt(0, 0.1 + c.dy, 1);
    t.h.advance(120);
    EXPECT_EQ(!t.r().cylinderIsOpen, c.closes);
    if (c.closes) {
      // Closing also ends the watch, so a closed cylinder has none running.
      EXPECT_EQ(t.r().flickWatchCount(), 0u);
    }
  }
}

TEST(RevolverFlick, NoFlickClosesDuringTheAutomaticReload) {
  Revolver t;
  t.r().autoReload = true;
  t.h.tilt(0, 0, 1);
  t.r().useAccelerometer = true;
  // The automatic reload starts no watch of its own; one left from a hand opening stays quiet.
  t.r().autoReload = false;
  // Opened with the option off, because a hand opening is what starts a watch.
  t.open();
  t.r().autoReload = true;
  // A change of 2 is far over the limit of 0.8, so only the automatic mode can be what keeps the
  // cylinder open.
  t.h.tilt(0, 2, 1);
  t.h.advance(200);
  EXPECT_TRUE(t.r().cylinderIsOpen);
}

}  // namespace
}  // namespace tarvels::testing
