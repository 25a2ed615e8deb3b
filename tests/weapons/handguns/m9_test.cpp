/*
 * Plays a double-action pistol through one long scenario and then counts the presses it reports to
 * a game in the document's slot. The scenario is a table of steps run in order on a single pistol,
 * so each step starts from the rounds, hammer, selector and report count the one before it left.
 * The second test builds a new fixture for each case and varies one condition at a time. A
 * recording game stands in the slot and keeps the time of each report.
 */
#include "gen2_rig.hpp"

namespace tarvels::weapons::test {
namespace {

using Rig = Gen2Rig<M9All>;

// Member order matters: r is built first because the game takes its clock from it. The game goes
// into the slot already marked 2, the value the cases below call shown.
struct M9Fixture {
  Rig r{"stage_M9"};
  std::shared_ptr<RecordingQDGame> game = std::make_shared<RecordingQDGame>(r.h.runtime().clock);
  M9Fixture() {
    game->QDGameActive = 2;
    r.doc->slots["QD_Game_All"] = game;
  }
};

TEST(M9All, DoubleActionDecockingAndTheFireGate) {
  M9Fixture f;
  auto& r = f.r;
  auto& g = *r.gun;
  auto& game = *f.game;
  EXPECT_TRUE(g.doubleAction);
  EXPECT_TRUE(g.gunCanFire);
  r.screenStart(15);
  // Set in the double-action step and read again in that step's check, so it lives outside both
  // lambdas.
  double t0 = 0;
  // The selector is slid from one position's area to the other's, so each helper assumes the
  // pistol is in the opposite mode when it is called.
  auto semi = [](Rig& r) { r.swipe(*r.gun->mc_hitbox_Safe, *r.gun->mc_hitbox_Semi); };
  auto safe = [](Rig& r) { r.swipe(*r.gun->mc_hitbox_Semi, *r.gun->mc_hitbox_Safe); };

  // After its action each row gives the rounds left, whether one is chambered and whether the
  // hammer is cocked, then optionally the sounds and a further check. Adding or moving a row
  // shifts the counts expected by the rows after it.
  std::vector<Step<Rig>> steps = {
      {"a magazine seated", [](Rig& r) { r.seatMagazine(); }, 15, false, false,
       Sounds{"m4_Mag_Release", "m9_Mag_In"}},
      {"semi, hammer down, none chambered: the pull draws the hammer back and it falls; no shot, no click",
       [&](Rig& r) {
         semi(r);
         // Clears the selector's own sound, so the list below holds only what the pull makes.
         r.clearSounds();
         r.press();
         r.advance(300);
         r.release();
         r.advance(100);
       },
       15, false, false, Sounds{"DecockHandle1911"},
       [&](Rig&) { EXPECT_EQ(game.calls.size(), 1u) << "reported though nothing fired"; }},
      {"a full stroke on safe chambers and leaves the hammer down",
       [&](Rig& r) {
         safe(r);
         r.clearSounds();
         r.fullStroke();
         r.advance(200);
       },
       15, true, false,
       Sounds{"m4_ChargingHandle_Grab", "m9_Slide_Back", "m4_ChargingHandle_Release", "m9_Slide_Forward"},
       [](Rig& r) { EXPECT_EQ(r.gun->mc_CockingHandle->rotation(), r.gun->cockingHandleInitialRotation); }},
      {"on safe a press clicks, the trigger goes fully to 60, nothing is reported",
       [](Rig& r) {
         r.press();
         r.advance(150);
         EXPECT_EQ(r.gun->mc_Trigger->rotation(), 60);
         r.release();
         r.advance(200);
       },
       15, true, false, Sounds{"DryFire1911"}, [&](Rig&) { EXPECT_EQ(game.calls.size(), 1u); }},
      {"double action: the hammer goes back in 0.1 s and the shot leaves 0.1 s after the press, with the lowering",
       [&](Rig& r) {
         semi(r);
         r.clearSounds();
         // Starts the press on a frame tick, so that the 100 ms to the shot is measured with no
         // more than a frame of error.
         r.h.advanceFrames(1);
         t0 = r.now();
         r.press();
         r.advance(50);
         // Half way through the 0.1 s pull the hammer must be between its two ends. Cocking lowers
         // the rotation value, hence less than the initial one and greater than the cocked one.
         double h = r.gun->mc_CockingHandle->rotation();
         EXPECT_LT(h, r.gun->cockingHandleInitialRotation);
         EXPECT_GT(h, r.gun->cockedRotation());
         EXPECT_TRUE(r.sounds().empty());
         r.advance(100);
         r.release();
         r.advance(300);
         auto timed = r.timedSounds(t0);
         ASSERT_GE(timed.size(), 2u);
         EXPECT_EQ(timed[0].first, "DecockHandle1911");
         EXPECT_EQ(timed[1].first, "m9_Fire");
         EXPECT_NEAR(timed[1].second, 100, 1000.0 / 60);
         // The trigger rests at 35 while the hammer is cocked and at 0 while it is down; 60 is the
         // full pull seen on safe.
         EXPECT_EQ(r.gun->mc_Trigger->rotation(), 35) << "released with the hammer cocked";
         // The long wait lets the thrown case land, so that its bounce is among the sounds
         // compared.
         r.advance(1000);
       },
       14, true, true, Sounds{"DecockHandle1911", "m9_Fire", "NineMM_Shell_Bounce_02"},
       [&](Rig&) {
         // The first report came from the pull on the empty chamber and the second from this shot;
         // the press on safe between them added none.
         ASSERT_EQ(game.calls.size(), 2u);
         EXPECT_NEAR(game.calls[1], t0, 1e-6) << "reported at the press, before the shot";
       }},
      {"single action: the shot at once, without the lowering",
       [](Rig& r) {
         r.press();
         r.advance(20);
         EXPECT_EQ(count(r.sounds(), "m9_Fire"), 1);
         r.advance(100);
         r.release();
         r.advance(1000);
       },
       13, true, true, Sounds{"m9_Fire", "NineMM_Shell_Bounce_02"}},
      {"the selector to safe lets the hammer down with the selector's sound alone",
       [&](Rig& r) {
         safe(r);
         r.advance(300);
       },
       13, true, false, Sounds{"m9_Safety_Switch"},
       [](Rig& r) {
         EXPECT_EQ(r.gun->mc_CockingHandle->rotation(), r.gun->cockingHandleInitialRotation);
         EXPECT_EQ(r.gun->mc_Trigger->rotation(), 0);
       }},
      {"a pull let go within 0.1 s is aborted: no shot, the lowering at letting go and again at the pending fall",
       [&](Rig& r) {
         semi(r);
         r.clearSounds();
         r.press();
         // Lets go half way to the fall at 100 ms. The wait that follows is long enough for the
         // pending fall to run, which gives the second lowering sound without a shot.
         r.advance(50);
         r.release();
         r.advance(400);
       },
       13, true, false, Sounds{"DecockHandle1911", "DecockHandle1911"},
       [](Rig& r) {
         EXPECT_EQ(r.gun->mc_CockingHandle->rotation(), r.gun->cockingHandleInitialRotation);
         EXPECT_EQ(r.gun->mc_Trigger->rotation(), 0);
       }},
      {"gate closed: a press does nothing at all; letting go still runs",
       [](Rig& r) {
         r.gun->gunCanFire = false;
         // 20 is none of the trigger's usual 0, 35 or 60, so a press that moved it at all would
         // show. The four reports expected afterwards are the empty pull, the two shots and the
         // aborted pull.
         r.gun->mc_Trigger->setRotation(20);
         r.press();
         r.advance(150);
         EXPECT_EQ(r.gun->mc_Trigger->rotation(), 20);
         r.release();
         r.advance(150);
         EXPECT_EQ(r.gun->mc_Trigger->rotation(), 0);
         // The later steps fire again on this same pistol, so the gate has to be reopened here.
         r.gun->gunCanFire = true;
       },
       13, true, false, Sounds{}, [&](Rig&) { EXPECT_EQ(game.calls.size(), 4u); }},
      {"a roll of 5 in 100 jams as the 1911 does: the case 120 forward, tilted 10; shot, jam and click",
       [](Rig& r) {
         // The hammer was left down; cocking it first makes this a single-action shot, with no
         // lowering sound in the list.
         r.tapOn(*r.gun->mc_hitbox_CockingHandle);
         r.advance(400);
         r.clearSounds();
         r.random.push({0.5, 0.95});  // flash alpha, jam roll: round(100 - 95) = 5
         r.press();
         r.advance(300);
         r.release();
       },
       13, false, true, Sounds{"m9_Fire", "m4_Gun_Jam", "DryFire1911"},
       [](Rig& r) {
         EXPECT_TRUE(r.gun->rifleIsJammed);
         EXPECT_EQ(r.gun->mc_ChamberRound->x, r.gun->chamberBulletX + 120);
         EXPECT_EQ(r.gun->mc_ChamberRound->rotation(), 10);
         EXPECT_TRUE(r.slideAt(r.gun->chargingHandleOpen + 130));
       }},
      {"the next touch on the slide sets the case back on the bolt; the pull throws it out",
       [](Rig& r) {
         // A short pull is enough to put the case back on the bolt. It is still counted at that
         // point: the count stays 13 through the jam and becomes 12 only when the full stroke
         // throws it out.
         r.pull(10);
         EXPECT_EQ(r.gun->mc_ChamberRound->x, r.gun->mc_Bolt->x + 312);
         r.letGoOfSlide();
         r.fullStroke();
       },
       12, true, true},
      {"the last shot locks the slide at -440; the magazine keeps showing its top round; no jolt",
       [](Rig& r) {
         // Leaves just the chambered round, in place of firing the other eleven.
         r.gun->bulletCount = 1;
         double x = r.gun->x;
         r.shoot();
         EXPECT_EQ(r.gun->x, x);
       },
       0, false, true, std::nullopt,
       [](Rig& r) {
         EXPECT_TRUE(r.slideAt(-440));
         EXPECT_TRUE(r.gun->boltReleaseEngaged);
         EXPECT_TRUE(r.gun->mc_MagazineRound->visible);
       }},
      {"a fresh magazine and the slide stop chamber the next round",
       [](Rig& r) {
         // The two calls do different things: the first takes out the empty magazine, the second
         // seats the full one. The stop then chambers one of its 15, so the count stays 15.
         r.seatMagazine();
         r.advance(200);
         r.seatMagazine();
         r.tapOn(*r.gun->mc_hitbox_BoltRelease);
         r.advance(600);
       },
       15, true, true},
      {"a drop with the slide a little back keeps no round",
       [](Rig& r) {
         // With the slide off its rest the chambered round is not kept, so dropping the magazine
         // takes the count from 15 straight to 0.
         r.pull(5);
         r.gun->unloadMagazine();
         r.letGoOfSlide();
       },
       0},
  };
  runScenario(r, steps);
}

TEST(M9All, ReportsEveryGatedPressOnSemiWhileTheGameIsShown) {
  struct Case {
    const char* what;
    int active;
    bool gate;
    std::string mode;
    std::size_t reports;
  };
  std::vector<Case> cases = {
      {"shown, semi, gate open", 2, true, "semi", 3},
      {"hidden", 1, true, "semi", 0},
      {"gate closed", 2, false, "semi", 0},
      {"on safe", 2, true, "safe", 0},
      {"no game in the slot", 0, true, "semi", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    M9Fixture f;
    // Zero means no game in the slot, so the entry is removed; the fixture still holds the game
    // and can show that nothing reached it.
    if (c.active == 0) f.r.doc->slots.erase("QD_Game_All");
    f.game->QDGameActive = c.active;
    auto& r = f.r;
    r.loaded(15);
    if (c.mode == "semi") r.swipe(*r.gun->mc_hitbox_Safe, *r.gun->mc_hitbox_Semi);
    // The gate is set after loading and selecting, so that it bears only on the three presses.
    // With it open on semi the dry third press is reported too, giving 3.
    r.gun->gunCanFire = c.gate;
    r.gun->bulletCount = 2;  // two live presses, then a dry one
    for (int i = 0; i < 3; ++i) r.shoot();
    EXPECT_EQ(f.game->calls.size(), c.reports);
  }
}

}  // namespace
}  // namespace tarvels::weapons::test
