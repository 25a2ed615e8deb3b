/*
 * Works the Deagle by touch on a simulated stage and compares sounds, round count, slide, hammer
 * and jam state with what a gesture should give. The long scenario runs on one rig, so a step
 * starts from the state its predecessor left and the order cannot change. The remaining tests
 * build fresh rigs for single rules: the waiting round, the forward jolt, reports to a game, jam
 * odds and cleanup. Randomness comes from the rig's steady draw unless a test queues values or
 * sets its own source.
 */
#include <random>

#include "gen2_rig.hpp"

namespace tarvels::weapons::test {
namespace {

using Rig = Gen2Rig<DeagleAll>;

constexpr const char* kBounce = "NineMM_Shell_Bounce_02";  // the steady draw 0.5 picks the second

TEST(DeagleAll, LoadRackFireJamClearLockReleaseAndDrop) {
  Rig r("stage_Deagle");
  auto game = std::make_shared<RecordingFoFGame>(r.h.runtime().clock);
  // Shots are reported only in state 2, so the scenario's reports can be counted at the end.
  game->GameActive = 2;
  r.doc->slots["FoF_Game_All"] = game;
  auto& g = *r.gun;
  EXPECT_EQ(g.magazineCapacity, 7);
  EXPECT_FALSE(g.simulateSmokeEffects);
  r.screenStart(7);
  g.enableCameraFlash = true;
  // Outlives the steps, because the live shot's action sets it and the same step's check reads it
  // through a reference.
  double t0 = 0;

  // A row holds a title, the action, the rounds left, whether a round is chambered, whether the
  // hammer is cocked, the expected sounds and an optional check.
  std::vector<Step<Rig>> steps = {
      {"a tap on the release seats the magazine", [](Rig& r) { r.seatMagazine(); }, 7, false, false,
       Sounds{"m4_Mag_Release", "Deagle_Magazine_In"}},
      {"the slide works on safe: a full stroke chambers and cocks, and throws no case",
       [](Rig& r) { r.fullStroke(); }, 7, true, true,
       Sounds{"m4_ChargingHandle_Grab", "Deagle_Slide_Back", "m4_ChargingHandle_Release", "Deagle_Slide_Forward"}},
      {"a press on safe only clicks", [](Rig& r) { r.shoot(); }, 7, true, true, Sounds{"DryFire1911"},
       [](Rig& r) { EXPECT_TRUE(r.doc->torch.empty()); }},
      {"the safety to semi", [](Rig& r) { r.swipe(*r.gun->mc_hitbox_Safe, *r.gun->mc_hitbox_Semi); }, 7, true, true,
       Sounds{"Deagle_Fire_Selector"},
       [](Rig& r) {
         EXPECT_EQ(r.gun->firingMode, "semi");
         EXPECT_EQ(r.gun->mc_FireSelector->rotation(), -30);
       }},
      {"a live shot: no click, the hammer stays cocked, the torch burns for the kick",
       [&t0](Rig& r) {
         r.h.advanceFrames(1);
         // Read right before the press, so the torch's switch-on time can be matched to it.
         t0 = r.now();
         r.press();
         r.advance(110);
         // A live pull turns the trigger to 15 degrees; the dry pull later in the scenario stops
         // at 5.
         EXPECT_EQ(r.gun->mc_Trigger->rotation(), 15);
         r.release();
         // Long enough for the case to land, so its bounce falls in this step's sounds and not in
         // the next one's.
         r.advance(1000);
       },
       6, true, true, Sounds{"Deagle_Fire", kBounce},
       [&t0](Rig& r) {
         // Asserted before the entries are indexed: one switch-on and one switch-off.
         ASSERT_EQ(r.doc->torch.size(), 2u);
         EXPECT_NEAR(r.doc->torch[0].ms, t0, 1e-6);
         // The switch-off happens on a frame, so the 50 ms may miss by up to one frame of 16.7 ms.
         EXPECT_NEAR(r.doc->torch[1].ms - t0, 50, 1000.0 / 60);
         EXPECT_FALSE(r.doc->torch[1].on);
         EXPECT_EQ(r.gun->mc_Trigger->rotation(), 0);
       }},
      {"a roll of 5 in 40 jams: shot, jam and click together; the slide stops at open + 130, the case tilted",
       [](Rig& r) {
         // The queue is used in order. Swapped, the roll would be round(40 - 20) = 20 and nothing
         // would jam; the steady draw of 0.5 gives the same 20, so shots without queued values do
         // not jam.
         r.random.push({0.5, 0.875});  // flash alpha, jam roll: round(40 - 35) = 5
         r.press();
         r.advance(300);
         r.release();
       },
       6, false, true, Sounds{"Deagle_Fire", "m4_Gun_Jam", "DryFire1911"},
       [](Rig& r) {
         // The count is still 6 here: a jammed shot's round is taken off only when the jam is
         // cleared.
         EXPECT_TRUE(r.gun->rifleIsJammed);
         EXPECT_TRUE(r.slideAt(r.gun->chargingHandleOpen + 130));
         EXPECT_EQ(r.gun->mc_ChamberRound->rotation(), 10);
         EXPECT_EQ(r.gun->mc_ChamberRound->y, r.gun->chamberBulletY);
       }},
      {"a jammed pistol only clicks", [](Rig& r) { r.shoot(); }, 6, false, true, Sounds{"DryFire1911"},
       [](Rig& r) { EXPECT_TRUE(r.slideAt(r.gun->chargingHandleOpen + 130)); }},
      {"the clearing pull throws the case out without smoke; let go, the next round is chambered",
       [](Rig& r) {
         int before = r.gun->numChildren();
         r.pull(100);
         // Checked with the slide still held: the pull itself clears the jam and takes the count
         // from 6 to 5, before the release feeds the next round.
         EXPECT_FALSE(r.gun->rifleIsJammed);
         EXPECT_EQ(r.gun->bulletCount, 5);
         EXPECT_EQ(r.gun->numChildren(), before + 1) << "the case alone, no trail, no port smoke";
         r.letGoOfSlide();
         // Gives the thrown case time to bounce within this step.
         r.advance(600);
       },
       5, true, true,
       Sounds{"m4_ChargingHandle_Grab", "m4_RoundEject", "m4_ChargingHandle_Release", "Deagle_Slide_Forward",
              "NineMM_Shell_Bounce_02"}},
      {"a roll that misses 5 does not jam", [](Rig& r) {
         r.random.push({0.5, 0.2});  // round(40 - 8) = 32
         r.shoot();
       },
       4, true, true, Sounds{"Deagle_Fire"}},
      {"at jamFrequency 6 a draw of 0.2 jams (round(6 - 1.2) = 5)",
       [](Rig& r) {
         r.gun->jamFrequency = 6;
         r.random.push({0.5, 0.2});
         r.shoot();
         EXPECT_TRUE(r.gun->rifleIsJammed);
         // Clears the jam, which brings the count from 4 to 3.
         r.fullStroke();
         // Put back so that the following steps roll at the usual odds again.
         r.gun->jamFrequency = 40;
         r.clearSounds();
       },
       3, true, true},
      {"the last rounds: the slide locks at -498, the top round hidden, the slide-forward still heard",
       [](Rig& r) {
         // Three rounds are left, so the third shot empties the gun.
         for (int i = 0; i < 3; ++i) r.shoot();
         r.advance(1000);
       },
       0, false, true, std::nullopt,
       [](Rig& r) {
         // The sounds are counted by name because this step gives no full list. The slide-forward
         // is heard once for three shots, since an ordinary shot does not sound it.
         auto s = r.sounds();
         EXPECT_EQ(count(s, "Deagle_Fire"), 3);
         EXPECT_EQ(count(s, "Deagle_Slide_Forward"), 1);
         EXPECT_EQ(count(s, "DryFire1911"), 0);
         EXPECT_TRUE(r.slideAt(-498));
         EXPECT_TRUE(r.gun->boltReleaseEngaged);
         EXPECT_EQ(r.gun->mc_BoltRelease->currentFrameLabel(), "BoltReleaseOpen");
         EXPECT_FALSE(r.gun->mc_MagazineRound->visible);
       }},
      {"a fresh magazine under the locked slide: its top round waits under the chamber",
       [](Rig& r) {
         // The same gesture drops a seated magazine and seats a new one: the first call takes the
         // empty one out, the second puts seven rounds in.
         r.seatMagazine();
         r.advance(200);
         r.seatMagazine();
       },
       7, false, true,
       Sounds{"m4_Mag_Release", "Deagle_Magazine_Out", "m4_Mag_Release", "Deagle_Magazine_In"},
       [](Rig& r) {
         EXPECT_EQ(r.gun->mc_ChamberRound->alpha, 1);
         // The round is visible but still at the staging height, so it does not count as chambered
         // until the slide goes home.
         EXPECT_TRUE(r.gun->roundAtStaging());
         EXPECT_TRUE(r.slideAt(-498));
       }},
      {"the slide stop sends the slide home and chambers the round",
       [](Rig& r) {
         r.tapOn(*r.gun->mc_hitbox_BoltRelease);
         r.advance(900);
       },
       7, true, true, Sounds{"Deagle_Slide_Release", "Deagle_Slide_Forward"},
       [](Rig& r) { EXPECT_FALSE(r.gun->boltReleaseEngaged); }},
      {"a drop with a round chambered keeps it", [](Rig& r) { r.seatMagazine(); r.advance(200); }, 1, true, true,
       Sounds{"m4_Mag_Release", "Deagle_Magazine_Out"}},
      {"that round fired with the magazine out: the slide runs home, the chamber is empty, the hammer cocked",
       [](Rig& r) {
         r.press();
         r.advance(120);
         r.release();
         r.advance(300);
       },
       0, false, true, Sounds{"Deagle_Fire", "Deagle_Slide_Forward"},
       [](Rig& r) {
         // With no magazine in, the empty gun does not lock its slide open, unlike after the last
         // round of a seated magazine.
         EXPECT_TRUE(r.slideAt(r.gun->chargingHandleClosed));
         EXPECT_FALSE(r.gun->boltReleaseEngaged);
         EXPECT_EQ(r.gun->mc_ChamberRound->alpha, 0);
       }},
      {"a dry pull with the hammer cocked: click, trigger at 5 degrees, the hammer falls 0.1 s later",
       [](Rig& r) {
         // The previous step ended before its case landed; waiting first and then clearing leaves
         // only the click to be compared.
         r.advance(1000);
         r.clearSounds();
         r.press();
         r.advance(105);
         // At 105 ms the click has sounded but the hammer has not fallen yet.
         EXPECT_TRUE(r.gun->isCocked);
         EXPECT_EQ(r.gun->mc_Trigger->rotation(), 5);
         r.advance(200);
         r.release();
         r.advance(200);
         EXPECT_EQ(r.gun->mc_CockingHandle->rotation(), r.gun->cockingHandleInitialRotation);
       },
       0, false, false, Sounds{"DryFire1911"}},
      {"the next pull only clicks", [](Rig& r) { r.shoot(); }, 0, false, false, Sounds{"DryFire1911"}},
      {"on safe a tap on the cocked hammer sounds the lowering and leaves it cocked",
       [](Rig& r) {
         // The hammer is down after the dry pull, so this first tap, made on semi, cocks it. The
         // sounds are cleared after the swipe, so only the second tap, on safe, is judged.
         r.tapOn(*r.gun->mc_hitbox_CockingHandle);
         r.advance(400);
         r.swipe(*r.gun->mc_hitbox_Semi, *r.gun->mc_hitbox_Safe);
         r.clearSounds();
         r.tapOn(*r.gun->mc_hitbox_CockingHandle);
         r.advance(400);
       },
       0, false, true, Sounds{"DecockHandle1911"}},
  };
  // Reports add up over all steps: the first live shot, the jam, the miss, the jam at frequency 6,
  // the last three and the one with the magazine out, 1 + 1 + 1 + 1 + 3 + 1 = 8.
  runScenario(r, steps);

  // Every live shot was reported at its press, the jammed ones included; no dry pull was.
  EXPECT_EQ(game->calls.size(), 8u);
}

TEST(DeagleAll, LoadedMagazineNoRoundChamberedPullIsSilentAndDropsTheHammer) {
  Rig r("stage_Deagle");
  auto& g = *r.gun;
  r.screenStart(7);
  r.seatMagazine();
  r.swipe(*g.mc_hitbox_Safe, *g.mc_hitbox_Semi);
  // Cocks the hammer by hand, since working the slide would also chamber a round. A pull then
  // drops the hammer with no click while rounds remain.
  r.tapOn(*g.mc_hitbox_CockingHandle);
  r.advance(400);
  r.clearSounds();
  r.press();
  r.advance(300);
  r.release();
  EXPECT_TRUE(r.sounds().empty());
  EXPECT_FALSE(g.isCocked);
  EXPECT_EQ(g.bulletCount, 7);
}

TEST(DeagleAll, DropWhileLockedTakesTheWaitingRound) {
  Rig r("stage_Deagle");
  auto& g = *r.gun;
  r.screenStart(7);
  r.seatMagazine();
  r.pull(g.chargingHandleClosed - g.chargingHandleOpen);
  r.tapOn(*g.mc_hitbox_BoltRelease);  // held past the lock: locked by hand
  r.letGoOfSlide();
  ASSERT_TRUE(g.boltReleaseEngaged);
  // These preconditions set this drop apart from one with a chambered round: the round is shown
  // but still belongs to the magazine.
  ASSERT_TRUE(g.roundAtStaging());
  ASSERT_EQ(g.mc_ChamberRound->alpha, 1);
  r.seatMagazine();
  r.advance(200);
  // The waiting round leaves with the magazine, so 7 becomes 0; a chambered round would have
  // stayed behind as 1.
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0);
}

// The forward jolt moves the pistol toward its muzzle, whichever hand holds it.
TEST(DeagleAll, ForwardJoltFollowsTheMuzzle) {
  struct Case {
    const char* what;
    bool mirrored;
    double units;  // how far the slide is drawn back before it is let go
    double expectPeakDx, expectPeakRotation;
  };
  // A full stroke is 385.1 units. Drawn back only 200, the slide is still 385.1 - 200 = 185.1
  // forward of open, beyond the 150 limit, so no jolt follows.
  std::vector<Case> cases = {
      {"right hand, full stroke", false, 385.1, 12, 0.5},
      {"left hand, full stroke", true, 385.1, -12, -0.5},
      {"let go forward of open + 150", false, 200, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r("stage_Deagle");
    auto& g = *r.gun;
    if (c.mirrored) {
      g.scaleX = -g.scaleX;
      // Mirrors the rest position across the 1024-wide stage: 1024 - 620 = 404.
      g.x = 1024 - 620;
      g.updateTarvelStageX();
    }
    // Read after the mirroring, so the jolt is measured from the place where the pistol really
    // rests.
    double rest = g.x;
    r.screenStart(7);
    r.seatMagazine();
    r.pull(c.mirrored ? -c.units : c.units);  // mirrored, the slide runs back to the right
    // Lifts the finger where it stands, so the release adds no travel of its own and sampling can
    // start at once.
    auto p = r.h.stage().touchPosition(3);
    r.h.touchUp(3, p->x, p->y);
    double peakDx = 0, peakRot = 0;
    for (int i = 0; i < 60; ++i) {
      r.advance(10);
      // Compares magnitudes but keeps the sign, which tells the direction of the jolt. Samples are
      // 10 ms apart and can miss the exact peak, hence the tolerance of 1.5.
      if (std::abs(g.x - rest) > std::abs(peakDx)) peakDx = g.x - rest;
      if (std::abs(g.rotation()) > std::abs(peakRot)) peakRot = g.rotation();
    }
    EXPECT_NEAR(peakDx, c.expectPeakDx, 1.5);
    EXPECT_NEAR(peakRot, c.expectPeakRotation, 0.1);
    r.advance(1000);
    EXPECT_NEAR(g.x, rest, 1e-6);
    EXPECT_NEAR(g.rotation(), 0, 1e-6);
  }
}

TEST(DeagleAll, ReportsToTheGameOnlyWhilePlaying) {
  // 0 leaves the slot without a game, 1 puts in a game that is not being played, and 2 one that
  // is.
  for (int active : {0, 1, 2}) {
    SCOPED_TRACE(active);
    Rig r("stage_Deagle");
    std::shared_ptr<RecordingFoFGame> game;
    if (active) {
      game = std::make_shared<RecordingFoFGame>(r.h.runtime().clock);
      game->GameActive = active;
      r.doc->slots["FoF_Game_All"] = game;
    }
    r.loaded(7);
    r.swipe(*r.gun->mc_hitbox_Safe, *r.gun->mc_hitbox_Semi);
    double t = r.now();
    r.shoot();
    // The shot itself goes off in all three states; only the report depends on the game.
    EXPECT_EQ(r.gun->bulletCount, 6);
    if (game) {
      // Asserted first, because the first report is read below.
      ASSERT_EQ(game->calls.size(), active == 2 ? 1u : 0u);
      if (active == 2) {
        EXPECT_NEAR(game->calls[0], t, 1e-6);
      }
    }
  }
}

// With jams at 1 in 6, a seeded run of shots jams about a sixth of the time;
// with jams off none does.
TEST(DeagleAll, JamOddsFollowJamFrequency) {
  for (bool jams : {true, false}) {
    SCOPED_TRACE(jams);
    Rig r("stage_Deagle");
    // A fixed seed makes the run repeatable, so the bounds further down do not fail by chance.
    std::mt19937 engine(20240611);
    std::uniform_real_distribution<double> uniform(0, 1);
    r.h.runtime().random.setSource([&] { return uniform(engine); });
    auto& g = *r.gun;
    // Far more rounds than the 240 shots need, so the gun cannot run dry and skew the count.
    r.loaded(100000);
    r.swipe(*g.mc_hitbox_Safe, *g.mc_hitbox_Semi);
    // A jam needs round(6 - 6 x draw) = 5, which draws between about 0.083 and 0.25 give, a sixth
    // of the range. Over 240 shots that makes about 40 jams.
    g.jamFrequency = 6;
    g.simulateJams = jams;
    int shots = 240, jammed = 0;
    for (int i = 0; i < shots; ++i) {
      r.press();
      r.advance(100);
      r.release();
      r.advance(200);
      if (g.rifleIsJammed) {
        ++jammed;
        // A jammed pistol only clicks, so without this stroke the first jam would be the last one
        // counted.
        r.fullStroke();
      }
    }
    if (jams) {
      // The spread of such a count is about 5.8, so 20 either way is more than three times that.
      EXPECT_GT(jammed, 40 - 20);
      EXPECT_LT(jammed, 40 + 20);
    } else {
      EXPECT_EQ(jammed, 0);
    }
  }
}

TEST(DeagleAll, CleanupSilencesEverythingAndCanRunTwice) {
  Rig r("stage_Deagle");
  auto& g = *r.gun;
  r.loaded(7);
  g.killAllEventMonitorsPistol();
  // The second call must find nothing left to remove and do no harm.
  g.killAllEventMonitorsPistol();
  r.clearSounds();
  // Taps, slide, safety and shake are all tried after the cleanup, since a single listener left
  // behind would sound or change state.
  for (auto part : {g.mc_hitbox_Trigger, g.mc_hitbox_Reload, g.mc_hitbox_BoltRelease, g.mc_hitbox_CockingHandle})
    r.tapOn(*part);
  r.fullStroke();
  r.swipe(*g.mc_hitbox_Safe, *g.mc_hitbox_Semi);
  r.accel->shake();
  r.advance(2000);
  EXPECT_TRUE(r.sounds().empty());
  EXPECT_EQ(g.firingMode, "safe");
  EXPECT_EQ(g.bulletCount, 7);
  // Silence alone would not reveal a pending call that has no sound, so the queue is checked as
  // well.
  EXPECT_EQ(r.h.runtime().tweens.delayedCallCount(), 0u);
}

TEST(DeagleAll, CleanupEndsAShotInFlight) {
  Rig r("stage_Deagle");
  auto& g = *r.gun;
  r.loaded(7);
  r.swipe(*g.mc_hitbox_Safe, *g.mc_hitbox_Semi);
  r.tapOn(*g.mc_hitbox_Trigger);  // recoil, slide cycle, case and smoke under way
  // Only 20 ms into the shot, so its effects are still running when the cleanup comes.
  r.advance(20);
  g.killAllEventMonitorsPistol();
  g.killAllEventMonitorsPistol();
  // Checked before the clock moves on, because tweens that ended by themselves would hide a
  // cleanup that left them running.
  EXPECT_EQ(g.tweens().countOf(g.owner()), 0u) << "a tween or delayed call of the clip outlived its cleanup";
  r.clearSounds();
  r.advance(2000);
  EXPECT_TRUE(r.sounds().empty());
}

}  // namespace
}  // namespace tarvels::weapons::test
