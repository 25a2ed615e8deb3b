/*
 * Plays the Glock 23 through touches on a simulated stage and checks rounds, sounds, torch, slide
 * and trigger after each action. The long scenario is a table whose steps share one rig, so each
 * step starts from the state the previous one left and their order matters. The shorter tests
 * build a fresh rig for one behaviour each. Random draws are queued ahead of a shot when its
 * outcome must be fixed, and simulated time is advanced by hand.
 */
#include "gen2_rig.hpp"

namespace tarvels::weapons::test {
namespace {

using Rig = Gen2Rig<Glock23All>;

// The swipe starts on the semi area, so the selector must be in semi when this is called.
void toAuto(Rig& r) { r.swipe(*r.gun->mc_hitbox_Semi, *r.gun->slideHitboxAuto); }

TEST(Glock23All, SemiShotsBurstTriggerResetAndJam) {
  Rig r("stage_Glock23");
  auto& g = *r.gun;
  EXPECT_EQ(g.firingMode, "semi");
  EXPECT_EQ(g.magazineCapacity, 0) << "written from outside only";
  r.screenStart(15);
  g.enableCameraFlash = true;
  // Written by the single-shot step and read by its check, both through a reference, so it has to
  // outlive the scenario run.
  double t0 = 0;

  // The count includes the chambered round: seating gives 15, and chambering one leaves it at 15.
  // An expectation given as nullopt or left out is not checked.
  std::vector<Step<Rig>> steps = {
      {"a magazine seated", [](Rig& r) { r.seatMagazine(); }, 15, false, false,
       Sounds{"m4_Mag_Release", "Glock23_Mag_In"}},
      {"a full stroke chambers a round; nothing is cocked", [](Rig& r) { r.fullStroke(); }, 15, true, false,
       Sounds{"m4_ChargingHandle_Grab", "Glock23_Slide_Back", "m4_ChargingHandle_Release", "Glock23_Slide_Forward"}},
      {"a press from rest: the striker's click and the shot together; the torch off 0.1 s after the kick",
       [&t0](Rig& r) {
         // Finishes a frame before taking the time, so the press and the torch's first entry can
         // be compared to within 1e-6 ms.
         r.h.advanceFrames(1);
         t0 = r.now();
         r.press();
         r.advance(200);
         r.release();
         r.advance(1000);
       },
       14, true, false, Sounds{"Glock23_Dry_Fire", "Glock23_Fire", "NineMM_Shell_Bounce_02"},
       [&t0](Rig& r) {
         // Asserted rather than expected, because the lines below index the first two entries.
         ASSERT_GE(r.doc->torch.size(), 2u);
         EXPECT_TRUE(r.doc->torch[0].on);
         EXPECT_NEAR(r.doc->torch[0].ms, t0, 1e-6);
         EXPECT_FALSE(r.doc->torch[1].on);
         // Two frames of tolerance at 60 per second, about 33 ms, accept a torch that goes off
         // between roughly 87 and 153 ms after the press.
         EXPECT_NEAR(r.doc->torch[1].ms - t0, 120, 2 * 1000.0 / 60);
         EXPECT_FALSE(r.doc->torch.back().on);
         EXPECT_EQ(r.gun->mc_Trigger->rotation(), 0) << "rounds left: the trigger comes forward";
       }},
      {"auto, trigger held: the magazine empties in one burst and the slide locks open; the torch burns through it",
       [](Rig& r) {
         toAuto(r);
         // Drops whatever the selector swipe logged, so the counts below belong to the burst.
         r.clearSounds();
         r.press();
         r.advance(2000);
         r.release();
         r.advance(1000);
       },
       0, false, false, std::nullopt,
       [](Rig& r) {
         auto s = r.sounds();
         // The single shot before left 14 rounds, and all of them go in this burst. The striker
         // clicks only once and the slide runs home by its own sound only once, because the
         // trigger stays held throughout.
         EXPECT_EQ(count(s, "Glock23_Fire"), 14);
         EXPECT_EQ(count(s, "Glock23_Dry_Fire"), 1);
         EXPECT_EQ(count(s, "Glock23_Slide_Forward"), 1);
         EXPECT_TRUE(r.slideAt(-498));
         EXPECT_TRUE(r.gun->boltReleaseEngaged);
         EXPECT_FALSE(r.gun->mc_MagazineRound->visible);
         const auto& t = r.doc->torch;
         ASSERT_FALSE(t.empty());
         double lastOn = 0;
         int offsBeforeLastOn = 0;
         // Finds the last time the torch was switched on, then counts the offs before it; any such
         // off would be a gap in the light during the burst. The count holds only if the log
         // starts afresh here, since the earlier single shot logged an off of its own.
         for (const auto& c : t)
           if (c.on) lastOn = c.ms;
         for (const auto& c : t)
           if (!c.on && c.ms < lastOn) ++offsBeforeLastOn;
         EXPECT_EQ(offsBeforeLastOn, 0) << "no flicker: lit from the first shot to the end";
         EXPECT_FALSE(t.back().on);
         EXPECT_EQ(r.gun->mc_Trigger->rotation(), 0) << "the stroke reset the trigger";
       }},
      {"empty: a press clicks from rest and fires nothing; released, the trigger stays back",
       [](Rig& r) {
         r.shoot();
         // With no round left the slide does not cycle, so nothing resets the trigger and it rests
         // at 20 degrees after the release.
         EXPECT_EQ(r.gun->mc_Trigger->rotation(), 20);
         EXPECT_EQ(r.gun->mc_Safe_Trigger->rotation(), 20);
       },
       0, false, false, Sounds{"Glock23_Dry_Fire"}},
      {"a further press only clicks dry", [](Rig& r) { r.shoot(); }, 0, false, false, Sounds{"DryFire1911"}},
      {"a fresh magazine and the slide stop: the slide runs home, chambers and resets the trigger",
       [](Rig& r) {
         // The same control drops and seats: the first call lets the empty magazine go, and the
         // second, after a pause, puts a full one in.
         r.seatMagazine();
         r.advance(200);
         r.seatMagazine();
         r.clearSounds();
         r.tapOn(*r.gun->mc_hitbox_BoltRelease);
         r.advance(900);
         EXPECT_EQ(r.gun->mc_Trigger->rotation(), 0);
       },
       15, true, false, Sounds{"Glock23_Slide_Release", "Glock23_Slide_Forward"}},
      {"a roll of 5 in 120 jams: the slide stops at open + 220 with the case tilted",
       [](Rig& r) {
         r.random.push({0.5, 0.96});  // flash alpha, jam roll: round(120 - 115.2) = 5
         r.press();
         r.advance(300);
         r.release();
         r.advance(100);
       },
       15, false, false, Sounds{"Glock23_Dry_Fire", "Glock23_Fire", "m4_Gun_Jam"},
       [](Rig& r) {
         // The round has been fired but its case is still caught, so the count stays at 15 until
         // the slide is drawn and it falls to 14.
         EXPECT_TRUE(r.gun->rifleIsJammed);
         EXPECT_TRUE(r.slideAt(r.gun->chargingHandleOpen + 220));
         EXPECT_EQ(r.gun->mc_ChamberRound->rotation(), 10);
       }},
      {"the slide clears it: the case leaves, the next round is chambered",
       [](Rig& r) {
         r.pull(100);
         EXPECT_FALSE(r.gun->rifleIsJammed);
         r.letGoOfSlide();
       },
       14, true, false},
  };
  runScenario(r, steps);
}

TEST(Glock23All, FlickerFlashBlinksWithEveryShotAndAMidBurstReleaseStopsIt) {
  {
    Rig r("stage_Glock23");
    r.loaded(15);
    r.gun->enableCameraFlash = true;
    // The one setting that differs from the burst in the scenario above, where the torch stays lit
    // from first shot to last.
    r.gun->enableFlashPulsate = true;
    toAuto(r);
    r.clearSounds();
    r.press();
    r.advance(2000);
    r.release();
    int ons = 0, offs = 0;
    // The conditional picks which counter to increment. Fifteen rounds must give fifteen separate
    // ons, each with an off to follow.
    for (const auto& c : r.doc->torch) (c.on ? ons : offs)++;
    EXPECT_EQ(ons, 15);
    EXPECT_GE(offs, 15);
  }
  {
    Rig r("stage_Glock23");
    r.loaded(15);
    r.gun->enableCameraFlash = true;
    toAuto(r);
    r.clearSounds();
    r.press();
    r.advance(150);
    r.release();
    double released = r.now();
    // Taken at the moment of release instead of being a fixed number, so the test does not depend
    // on how many shots fit into 150 ms.
    int shots = count(r.sounds(), "Glock23_Fire");
    r.advance(1000);
    EXPECT_EQ(count(r.sounds(), "Glock23_Fire"), shots) << "the running cycle fires nothing more";
    ASSERT_FALSE(r.doc->torch.empty());
    EXPECT_FALSE(r.doc->torch.back().on);
    EXPECT_LT(r.doc->torch.back().ms - released, 100) << "off at once when the cycle ends, not 0.1 s later";
  }
}

// A selector touch lifted outside the clip still ends the gesture, as on the other pistols.
TEST(Glock23All, SelectorGestureEndsWhereverTheFingerLifts) {
  Rig r("stage_Glock23");
  auto& g = *r.gun;
  auto semi = centre(*g.mc_hitbox_Semi), autoArea = centre(*g.slideHitboxAuto);
  // The first finger goes down on semi and lifts far from the pistol. A second finger then drags
  // onto the auto area: had the first gesture stayed open, this would finish it and switch to
  // auto.
  r.h.touchDown(7, semi.x, semi.y);
  r.h.touchMove(7, 5, 5);
  r.h.touchUp(7, 5, 5);  // off the pistol
  r.h.touchDown(8, 1000, 590);
  r.h.touchMove(8, autoArea.x, autoArea.y);
  r.h.touchUp(8, autoArea.x, autoArea.y);
  r.advance(200);
  EXPECT_EQ(g.firingMode, "semi");
  // A complete swipe between the same areas does switch, which shows that the failure above came
  // from the broken gesture and not from misplaced areas.
  r.swipe(*g.mc_hitbox_Semi, *g.slideHitboxAuto);
  EXPECT_EQ(g.firingMode, "auto");
  EXPECT_EQ(g.mc_FireSelector->rotation(), 75);
}

TEST(Glock23All, SuppressedShotHasNoFlashNoPuffAndTheLighterKick) {
  Rig r("stage_Glock23");
  auto& g = *r.gun;
  r.loaded(15);
  g.silencerEquiped = true;  // as the panel writes them, together
  g.holdingGrip = true;
  g.simulateSmokeEffects = true;
  g.acc_Silencer01->visible = true;
  r.advance(1000);  // the forward jolt of the loading stroke has settled
  double rest = g.x;
  // The drawn width is in the clip's own units; the scale, taken without its sign in case the clip
  // is mirrored, brings it to the units of x.
  double width = g.effects.drawnWidth() * std::abs(g.scaleX);
  r.press();
  double lowest = g.x;
  // Samples the kick every 5 ms over 25 ms and keeps the furthest point back, since a single
  // reading could miss the peak. A weapon 700 units wide should move 10.
  for (int i = 0; i < 5; ++i) {
    r.advance(5);
    lowest = std::min(lowest, g.x);
  }
  // A puff would be inserted at the bottom of the child list, so the barrel smoke still being
  // first shows that none was added.
  EXPECT_EQ(g.getChildAt(0), g.mc_BarrelSmoke) << "no muzzle puff behind the parts";
  EXPECT_EQ(g.mc_FireBurst->alpha, 0);
  EXPECT_NEAR(rest - lowest, width / 70, 0.5);
  r.release();
  r.advance(500);
  EXPECT_EQ(count(r.sounds(), "Glock23_Fire_Silenced"), 1);
  EXPECT_EQ(count(r.sounds(), "Glock23_Fire"), 0);
  // No barrel smoke curls from the suppressor after the shot.
  r.advance(1500);
  EXPECT_FALSE(g.mc_BarrelSmoke->visible && g.mc_BarrelSmoke->alpha > 0);
}

// A case thrown by the pistol's own stroke starts two case heights up and turned
// by a draw from (-30, -1] degrees.
TEST(Glock23All, ACaseThrownOffTheSlideStartsTurned) {
  Rig r("stage_Glock23");
  auto& g = *r.gun;
  r.loaded(15);
  r.advance(1000);
  r.press();
  // Caught in the frame it appears, before its throw has turned it.
  std::shared_ptr<platform::DisplayObject> thrown;
  // Looks after every single millisecond, for at most 30 steps, and stops at the first match so
  // that the starting angle can still be read.
  for (int frame = 0; frame < 30 && !thrown; ++frame) {
    for (const auto& c : g.children()) {
      auto mc = std::dynamic_pointer_cast<platform::MovieClip>(c);
      // The chamber round is excluded because it is a permanent child that may show the same case
      // drawing.
      if (mc && mc != g.mc_ChamberRound && mc->symbol() && mc->symbol()->name == "bullet40cal") thrown = mc;
    }
    if (!thrown) r.advance(1);
  }
  ASSERT_TRUE(thrown);
  EXPECT_LE(thrown->rotation(), -1);
  EXPECT_GT(thrown->rotation(), -30);
  r.release();
}

TEST(Glock23All, TheBarrelGoesBackTenUnitsThenTilts) {
  Rig r("stage_Glock23");
  auto& g = *r.gun;
  r.screenStart(15);
  // Within the first ten units the barrel and its smoke follow the slide one for one.
  r.pull(5);
  EXPECT_NEAR(g.mc_Barrel->x, g.barrelInitialX - 5, 1e-6);
  EXPECT_NEAR(g.mc_BarrelSmoke->x, g.barrelSmokeInitialX - 5, 1e-6);
  EXPECT_EQ(g.mc_Barrel->rotation(), 0);
  r.letGoOfSlide();
  r.pull(200);
  // Gives the tilt time to finish; the barrel has stopped at 10 units although the slide went back
  // 200.
  r.advance(300);
  EXPECT_NEAR(g.mc_Barrel->x, g.barrelInitialX - 10, 1e-6);
  EXPECT_NEAR(g.mc_Barrel->rotation(), -2.5, 1e-4);
  EXPECT_NEAR(g.mc_SlideGuide->rotation(), -2.5, 1e-4);
  r.letGoOfSlide();
  // Once the slide is home, both the shift and the tilt must be undone, or errors would add up
  // over repeated strokes.
  EXPECT_NEAR(g.mc_Barrel->x, g.barrelInitialX, 1e-6);
  EXPECT_NEAR(g.mc_Barrel->rotation(), 0, 1e-4);
}

TEST(Glock23All, LightSwitchesSleepWhileTheTriggerIsHeld) {
  Rig r("stage_Glock23");
  auto& g = *r.gun;
  g.acc_Flashlight01_All->visible = true;
  r.screenStart(15);
  r.press();
  // A second touch id, because the first finger is still down on the trigger.
  r.tapOn(*g.acc_Flashlight01_All->hitbox_Light_Switch, 2);
  EXPECT_FALSE(g.acc_Flashlight01_All->lightOn);
  r.release();
  r.clearSounds();
  // The same tap with the trigger free works, so the earlier one was refused because of the
  // trigger and not because it missed.
  r.tapOn(*g.acc_Flashlight01_All->hitbox_Light_Switch, 2);
  EXPECT_TRUE(g.acc_Flashlight01_All->lightOn);
  EXPECT_TRUE(g.acc_Flashlight01_All->acc_Flashlight01_Glow->visible);
  EXPECT_EQ(r.sounds(), Sounds{"Glock23_Slide_Release"});
}

TEST(Glock23All, ExtendedMagazineAddsItsCapacityOnTopOfTheChamberedRound) {
  Rig r("stage_Glock23");
  auto& g = *r.gun;
  r.loaded(15);
  // Loading left 15 rounds including the chambered one; dropping the magazine takes 14 away.
  r.seatMagazine();  // drop: the chambered round stays
  r.advance(200);
  EXPECT_EQ(g.bulletCount, 1);
  // The capacity is changed while the magazine is out, so the next seating uses it: 31 plus the
  // one in the chamber makes 32.
  g.magazineCapacity = 31;
  r.seatMagazine();
  EXPECT_EQ(g.bulletCount, 32);
}

}  // namespace
}  // namespace tarvels::weapons::test
