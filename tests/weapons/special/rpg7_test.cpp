// The RPG-7: the backpack, the assembly line, loading from the muzzle, the
// hammer, the safety, the shot with its puffs, flash and torch, the sights,
// the short tube, the automatic reload and the cleanup, by touches.
#include <cmath>

#include "special_clip_rig.hpp"
#include "weapons/special/rpg7_all.hpp"

namespace tarvels::weapons::test {
namespace {

struct Rpg7 : SpecialClipRig<Rpg7All> {
  Rpg7() : SpecialClipRig<Rpg7All>("stage_RPG7", 60, 0.25, 150, 342.5) {}
  Rpg7All& r() { return *clip; }

  // The screen's build ends by bringing the first pair up; settled here.
  void start() {
    // The charge comes up in the first half second and the rocket in the next, so both stand still
    // by 1100 ms.
    r().restRocketAndCharge();
    h.advance(1100);
  }
  // Swipes on the parts, from a point on each drawing, in the part's own units:
  // a part standing in the backpack is swiped up by a swipe along its x.
  void swipeRocket(double dx) { swipe(*r().mc_Rocket, -600, 0, dx, 0); }
  void swipeCharge(double dx) { swipe(*r().mc_Charge, -100, 0, dx, 0); }
  void swipeMerged(double dx) { swipe(*r().mc_Rocket_Merged, -600, 0, dx, 0); }
  // A positive dy is a swipe down, which cocks the hammer when it is longer than 10.
  void swipeHammer(double dy) { swipe(*r().hitbox_Hammer, 50, 30, 0, dy); }
  // Both parts up and screwed together: the merged rocket waits on the line.
  void assemble() {
    // The order matters: both parts must be up on the line before a swipe can screw them together.
    // Each 600 ms wait outlasts a move of about half a second.
    start();
    swipeRocket(30);
    swipeCharge(30);
    h.advance(600);
    swipeRocket(-30);
    h.advance(600);
  }
  void load() {
    // The merged rocket goes out in front of the muzzle in about 700 ms and back into the tube in
    // 500. The 1300 ms therefore end with it loaded.
    assemble();
    swipeMerged(30);
    h.advance(1300);
  }
  void safetyOff() { tapCentre(*r().hitbox_Safety); }
  void trigger() { tapCentre(*r().hitbox_Trigger); }
  // One part, mc_Rocket_Merged, serves on the line, in the tube and in flight, so its x tells the
  // place in each stage.
  double flightX() const { return clip->mc_Rocket_Merged->x; }
};

TEST(Rpg7Backpack, ChargeRisesFirstAndBothTakeASwipeFromHalfASecond) {
  Rpg7 t;
  // A fixed count: a listener added to or taken from the gun's set-up has to be matched here.
  EXPECT_EQ(t.r().setUpListenerCount(), 19u);  // the trigger's are its hold's
  EXPECT_TRUE(t.r().mc_Safety->visible);  // it starts "safe"
  double t0 = t.now();
  t.r().restRocketAndCharge();
  EXPECT_NEAR(t.r().mc_Charge->y, t.r().chargeBackPackY + 500, 1e-9);
  EXPECT_DOUBLE_EQ(t.r().mc_Charge->rotation(), -90);
  // Still inside the first half second, so both swipes must be refused even though they are long
  // enough.
  t.h.advance(400);
  t.swipeRocket(30);
  t.swipeCharge(30);
  EXPECT_FALSE(t.r().rocketArmedReady || t.r().chargeArmedReady);
  EXPECT_GT(t.r().mc_Rocket->y, t.r().rocketBackPackY);  // still below, not yet rising
  t.h.advanceTo(t0 + 520);
  EXPECT_NEAR(t.r().mc_Charge->y, t.r().chargeBackPackY, 1e-9);
  EXPECT_TRUE(t.r().rocketBackPackReady && t.r().chargeBackPackReady);
  EXPECT_GT(t.r().mc_Rocket->y, t.r().rocketBackPackY);  // rising, yet it may be swiped up
  auto pulls = t.timesOf("rpg7_Pull_Out");
  ASSERT_EQ(pulls.size(), 2u);
  EXPECT_NEAR(pulls[0], t0, 1e-6);
  // The rocket sets off half a second after the charge; 17 ms allows for one frame.
  EXPECT_NEAR(pulls[1], t0 + 500, 17);
  t.swipeRocket(30);
  t.h.advance(520);
  EXPECT_NEAR(t.r().mc_Rocket->x, t.r().rocketArmedX + 100, 1e-9);
  EXPECT_NEAR(t.r().mc_Rocket->y, t.r().rocketArmedY, 1e-9);
  EXPECT_DOUBLE_EQ(t.r().mc_Rocket->rotation(), 0);
  EXPECT_TRUE(t.r().rocketArmedReady);
  EXPECT_TRUE(t.played("rpg7_MoveUp_01"));
  EXPECT_FALSE(t.played("rpg7_MoveUp_02"));  // each part goes up on its own
}

// The limit itself is not enough: 10 does nothing and 11 acts, for the rocket and the charge
// alike.
TEST(Rpg7Backpack, ASwipeMustPassTenUnits) {
  struct Case {
    bool rocket;
    double by;
    bool acts;
  };
  for (const auto& c : {Case{true, 10, false}, Case{true, 11, true}, Case{false, 10, false}, Case{false, 11, true}}) {
    SCOPED_TRACE(std::string(c.rocket ? "rocket " : "charge ") + std::to_string(c.by));
    Rpg7 t;
    t.start();
    if (c.rocket) t.swipeRocket(c.by);
    else t.swipeCharge(c.by);
    t.h.advance(600);
    EXPECT_EQ(c.rocket ? t.r().rocketArmedReady : t.r().chargeArmedReady, c.acts);
  }
  Rpg7 rolled;  // a finger that leaves the part first swipes nothing
  rolled.start();
  auto& rocket = *rolled.r().mc_Rocket;
  rolled.down(3, rocket, -600, 0);
  rolled.move(3, rocket, -600, 400);  // off the part sideways
  // The finger comes back 100 further along than it began, far more than the ten needed. Leaving
  // the part has already ended the swipe, so it must not count.
  rolled.move(3, rocket, -500, 0);
  rolled.up(3, rocket, -500, 0);
  rolled.h.advance(600);
  EXPECT_FALSE(rolled.r().rocketArmedReady);
}

TEST(Rpg7Assembly, OnlyTheRocketLeftOrTheChargeRightScrewsThemTogether) {
  struct Case {
    const char* name;
    bool rocket;
    double by;
    bool merges;
    // The two places differ by 100: a swipe on the rocket moves it left to the charge, from 2040
    // to 1940, while a swipe on the charge leaves the rocket at 2040.
    double mergedX;  // the merged rocket stands where the rocket stood
  };
  for (const auto& c : {Case{"rocket left", true, -30, true, 1940}, Case{"rocket right", true, 30, false, 0},
                        Case{"charge right", false, 30, true, 2040}, Case{"charge left", false, -30, false, 0}}) {
    SCOPED_TRACE(c.name);
    Rpg7 t;
    t.start();
    t.swipeRocket(30);
    t.swipeCharge(30);
    t.h.advance(600);
    t.h.clearRecords();
    if (c.rocket) t.swipeRocket(c.by);
    else t.swipeCharge(c.by);
    EXPECT_EQ(t.played("rpg7_Screw_Together"), c.merges);
    t.h.advance(520);
    EXPECT_EQ(t.r().rocketAndChargeMerged, c.merges);
    // Merging clears the armed flag, so the parts no longer count as standing separately on the
    // line.
    EXPECT_EQ(t.r().rocketArmedReady, !c.merges);
    if (!c.merges) continue;
    EXPECT_TRUE(t.r().mc_Rocket_Merged->visible);
    EXPECT_FALSE(t.r().mc_Rocket->visible || t.r().mc_Charge->visible);
    EXPECT_NEAR(t.r().mc_Rocket_Merged->x, c.mergedX, 1e-9);
    EXPECT_NEAR(t.r().mc_Rocket_Merged->y, -1110, 1e-9);
    EXPECT_FALSE(t.r().rocketInChamber);
  }
}

TEST(Rpg7Loading, OutInFrontOfTheMuzzleThenBackIntoTheTube) {
  struct Case {
    bool shortTube;
    double out, in;  // from rocketLoadedX
  };
  for (const auto& c : {Case{false, 1250, 0}, Case{true, 680, -220}}) {
    SCOPED_TRACE(c.shortTube ? "short tube" : "long tube");
    Rpg7 t;
    t.r().shortVersion = c.shortTube;
    // Applies the value of shortVersion rather than flipping it, so the field has to be set first.
    // Calling it for the long tube changes nothing.
    t.r().toggleShortLong();
    t.assemble();
    t.h.clearRecords();
    double t1 = t.now();
    t.swipeMerged(30);
    EXPECT_EQ(t.timesOf("rpg7_Move_Forward"), std::vector<double>{t1});
    t.h.advanceTo(t1 + 690);
    // The way out takes 700 ms: at 690 the load sound has not come, at 710 it has and the rocket
    // stands in front of the muzzle.
    EXPECT_FALSE(t.played("rpg7_Load_In"));
    t.h.advanceTo(t1 + 710);
    EXPECT_NEAR(t.flightX(), t.r().rocketLoadedX + c.out, 1e-9);
    EXPECT_NEAR(t.r().mc_Rocket_Merged->y, t.r().rocketLoadedY, 1e-9);
    EXPECT_TRUE(t.played("rpg7_Load_In"));
    EXPECT_EQ(t.r().getChildIndex(t.r().mc_Rocket_Merged.get()), 0);  // behind the tube
    // The rocket counts as loaded when the second move ends, 500 ms later, and not while it is
    // sliding in.
    EXPECT_FALSE(t.r().rocketInChamber);
    t.h.advanceTo(t1 + 1220);
    EXPECT_NEAR(t.flightX(), t.r().rocketLoadedX + c.in, 1e-9);
    EXPECT_TRUE(t.r().rocketInChamber);
    t.swipeMerged(30);  // loaded: a swipe finds nothing to do
    t.h.advance(800);
    EXPECT_EQ(t.count("rpg7_Move_Forward"), 1);
  }
}

TEST(Rpg7Loading, TheShortTubeMovesALoadedRocketBackAndBack) {
  Rpg7 t;
  t.load();
  double x = t.flightX(), sight = t.r().mc_Front_Sight->x, smoke = t.r().mc_BarrelSmoke->x;
  t.r().shortVersion = true;
  t.r().toggleShortLong();
  // A loaded rocket sits 220 further back in the short tube, the same difference that loading into
  // it gives. The front sight and the barrel smoke move by as much.
  EXPECT_NEAR(t.flightX(), x - 220, 1e-9);
  EXPECT_NEAR(t.r().mc_Front_Sight->x, sight - 220, 1e-9);
  EXPECT_NEAR(t.r().mc_BarrelSmoke->x, smoke - 220, 1e-9);
  EXPECT_EQ(t.r().mc_Receiver->currentFrame(), 2);
  EXPECT_EQ(t.r().mc_Merged_Charge->currentFrame(), 2);
  t.r().shortVersion = false;
  t.r().toggleShortLong();
  EXPECT_NEAR(t.flightX(), x, 1e-9);
  EXPECT_EQ(t.r().mc_Receiver->currentFrame(), 1);
}

// The checks run one after another. The safety blocks the trigger itself, a hammer that is down
// gives a pull without a fall, and an empty tube lets the hammer fall without a shot. The dry
// click sounds once in each case, the shot included.
TEST(Rpg7Trigger, WhatAPressDoesBySafetyHammerAndTube) {
  struct Case {
    const char* name;
    bool safetyOff, cocked, loaded;
    bool triggerMoves, hammerFalls, fires;
  };
  for (const auto& c : {Case{"safe", false, true, true, false, false, false},
                        Case{"hammer down", true, false, true, true, false, false},
                        Case{"empty tube", true, true, false, true, true, false},
                        Case{"ready", true, true, true, true, true, true}}) {
    SCOPED_TRACE(c.name);
    Rpg7 t;
    if (c.loaded) t.load();
    else t.start();
    if (c.safetyOff) t.safetyOff();
    if (c.cocked) t.swipeHammer(30);
    t.h.advance(200);
    EXPECT_EQ(t.r().isCocked, c.cocked);
    t.h.clearRecords();
    t.pressCentre(*t.r().hitbox_Trigger);
    t.h.advance(120);
    EXPECT_EQ(t.count("ak_Dry_Fire"), 1);
    EXPECT_NEAR(t.r().mc_Trigger->rotation(), c.triggerMoves ? Rpg7All::kTriggerPulled : 0, 1e-9);
    EXPECT_EQ(t.played("rpg7_DeCock"), c.hammerFalls);
    EXPECT_EQ(t.played("rpg7_Fire"), c.fires);
    EXPECT_FALSE(t.r().isCocked && c.hammerFalls);
    // The trigger is let go explicitly, since pressCentre leaves the finger down; 120 ms is enough
    // for it to turn back.
    t.h.touchUp(1);
    t.h.advance(120);
    EXPECT_NEAR(t.r().mc_Trigger->rotation(), 0, 1e-9);
  }
}

TEST(Rpg7Trigger, TheHammerIsCockedByASwipeDownOfMoreThanTen) {
  // Exactly 10 is refused, 11 cocks, and a swipe of 30 the other way does nothing, so direction
  // counts as well as length.
  for (double by : {10.0, 11.0, -30.0}) {
    SCOPED_TRACE(by);
    Rpg7 t;
    t.swipeHammer(by);
    t.h.advance(150);
    bool cocks = by > 10;
    EXPECT_EQ(t.r().isCocked, cocks);
    EXPECT_NEAR(t.r().mc_Hammer->rotation(), cocks ? Rpg7All::kHammerCocked : 0, 1e-9);
    EXPECT_EQ(t.played("rpg7_Cock"), cocks);
  }
}

TEST(Rpg7Shot, FlightRecoilTorchPuffsAndFlashByTubeSmokeAndHand) {
  struct Case {
    const char* name;
    bool shortTube, smoke, leftHand;
    // The short tube brings the two ends nearer: the front puff goes back 220, from 1747 to 1527,
    // and the rear one forward 1053, from -412 to 641, as the flash does. Without smoke the
    // numbers are not used.
    double frontX, rearX;
  };
  for (const auto& c : {Case{"long", false, true, false, 1747, -412}, Case{"short", true, true, false, 1527, 641},
                        Case{"no smoke", false, false, false, 0, 0}, Case{"left hand", false, true, true, 1747, -412}}) {
    SCOPED_TRACE(c.name);
    Rpg7 t;
    t.r().shortVersion = c.shortTube;
    t.r().toggleShortLong();
    t.r().simulateSmokeEffects = c.smoke;
    if (c.leftHand) {
      // A left-handed gun is the same clip with scaleX turned round and its place mirrored across
      // a stage 1024 wide: 150 becomes 874.
      t.clip->scaleX = -t.clip->scaleX;
      t.clip->x = 1024 - t.clip->x;
    }
    // Done after the mirroring, so the rest position that the recoil leaves and returns to is that
    // of the hand in use.
    t.r().updateTarvelStageX();
    t.load();
    t.safetyOff();
    t.swipeHammer(30);
    t.h.advance(200);
    t.h.clearRecords();
    t.doc->torch.clear();
    double restX = t.r().stageGunX();
    // The kick is one ninetieth of the gun's width as drawn on the stage. The scale is taken
    // without its sign, and dir below gives the direction.
    double kick = t.r().effects.drawnWidth() * std::abs(t.clip->scaleX) / 90;
    double loadedX = t.flightX();
    double ts = t.now();
    t.trigger();

    EXPECT_EQ(t.timesOf("rpg7_Fire"), std::vector<double>{ts});
    EXPECT_FALSE(t.r().rocketInChamber);
    EXPECT_FALSE(t.r().isCocked);
    EXPECT_TRUE(t.r().rocketAndChargeMerged);  // until the flight ends
    EXPECT_FALSE(t.r().mc_Merged_Charge->visible);
    EXPECT_TRUE(t.r().mc_FireBurst->visible);
    EXPECT_DOUBLE_EQ(t.r().mc_FireBurst->alpha, 0.75);
    EXPECT_EQ(t.r().mc_FireBurst->currentFrameLabel(), "first");
    EXPECT_NEAR(t.r().mc_FireBurst->x, t.r().fireBurstX + (c.shortTube ? 1053 : 0), 1e-9);
    auto puffs = t.shownOf("muzzleSmoke_PuffRight");
    // An ASSERT, because the next lines read puffs[0] and there is none when the list is empty.
    ASSERT_EQ(puffs.size(), c.smoke ? 1u : 0u);
    if (c.smoke) {
      EXPECT_NEAR(puffs[0]->x, c.frontX, 1e-9);
      EXPECT_DOUBLE_EQ(puffs[0]->alpha, 1);
    }

    // The recoil's turn, 0.04 s on: the torch goes off there.
    t.h.advanceTo(ts + 50);
    // Mirroring turns the recoil round too: the left-handed gun is pushed to the other side and
    // tilts the other way.
    double dir = c.leftHand ? -1 : 1;
    EXPECT_NEAR(t.clip->x, restX - kick * dir, 1e-6);
    EXPECT_NEAR(t.clip->rotation(), -1.5 * dir, 1e-9);
    ASSERT_EQ(t.doc->torchSteps(), (std::vector<std::string>{"on", "off"}));
    EXPECT_NEAR(t.doc->torch[0].ms, ts, 1e-6);
    // The torch goes off at the first frame after 40 ms, which at 60 frames a second is the third,
    // at 50 ms.
    EXPECT_GE(t.doc->torch[1].ms - ts, 40);
    EXPECT_LE(t.doc->torch[1].ms - ts, 50);

    t.h.advanceTo(ts + 110);
    // The front puff is still on show and the rear one, due at 100 ms, has joined it. The two are
    // told apart by x, the smaller being the rear.
    puffs = t.shownOf("muzzleSmoke_PuffRight");
    ASSERT_EQ(puffs.size(), c.smoke ? 2u : 0u);
    if (c.smoke) {
      auto rear = puffs[0]->x < puffs[1]->x ? puffs[0] : puffs[1];
      EXPECT_NEAR(rear->x, c.rearX, 20);  // made at 0.1 s, drifting back 500 in 0.6 s
      EXPECT_LT(rear->scaleX, 0);         // facing out of the rear
    }

    // Just before the flight ends the rocket is far out and almost faded, yet the merged flag
    // still holds. By 220 ms it has been cleared.
    t.h.advanceTo(ts + 190);
    EXPECT_GT(t.flightX(), loadedX + 2450);
    EXPECT_LT(t.r().mc_Rocket_Merged->alpha, 0.05);
    EXPECT_TRUE(t.r().rocketAndChargeMerged);
    t.h.advanceTo(ts + 220);
    EXPECT_FALSE(t.r().rocketAndChargeMerged);  // the flight ended: the backpack starts again
    // One sound so far: the new charge rises at once, and the rocket follows half a second later.
    EXPECT_EQ(t.count("rpg7_Pull_Out"), 1);
    t.h.advanceTo(ts + 300);
    EXPECT_NEAR(t.clip->x, restX, 1e-6);

    // The barrel smoke comes back 1 s after the recoil, with smoke on only.
    t.h.advanceTo(ts + 1400);
    EXPECT_EQ(t.r().mc_BarrelSmoke->visible, c.smoke);
    EXPECT_TRUE(t.shownOf("muzzleSmoke_PuffRight").empty());
  }
}

TEST(Rpg7Shot, StatusFactsFollowTheRocketsPath) {
  Rpg7 t;
  // The facts are fetched anew at each call, so every check sees the gun as it is at that moment.
  auto view = [&] { return *t.r().statusFacts().rpg7; };
  EXPECT_EQ(view().firingMode, "safe");
  t.assemble();
  EXPECT_TRUE(view().rocketAndChargeMerged);
  EXPECT_FALSE(view().rocketInChamber);
  t.swipeMerged(30);
  t.h.advance(1300);
  t.safetyOff();
  t.swipeHammer(30);
  t.h.advance(200);
  EXPECT_EQ(view().firingMode, "fire");
  EXPECT_FALSE(t.r().mc_Safety->visible);
  EXPECT_TRUE(view().rocketInChamber && view().isCocked);
  t.trigger();
  EXPECT_FALSE(view().rocketInChamber || view().isCocked);
  EXPECT_TRUE(view().rocketAndChargeMerged);
  // The facts of other weapons stay empty in an RPG-7's status.
  EXPECT_FALSE(t.r().statusFacts().derringer);
}

TEST(Rpg7AutoReload, OneSwipeOfEitherPartLoads) {
  for (bool rocket : {true, false}) {
    SCOPED_TRACE(rocket ? "rocket swiped" : "charge swiped");
    Rpg7 t;
    t.r().autoReload = true;
    t.start();
    t.h.clearRecords();
    double t1 = t.now();
    if (rocket) t.swipeRocket(30);
    else t.swipeCharge(30);
    // The whole chain takes about 2200 ms: 500 for the parts to rise, 500 to screw together, 700
    // out and 500 in. At 2150 it must not be finished, at 2260 it must.
    t.h.advanceTo(t1 + 2150);
    EXPECT_FALSE(t.r().rocketInChamber);
    t.h.advanceTo(t1 + 2260);
    EXPECT_TRUE(t.r().rocketInChamber);
    EXPECT_TRUE(t.r().rocketAndChargeMerged);
    EXPECT_NEAR(t.flightX(), t.r().rocketLoadedX, 1e-9);
    std::vector<std::string> order;
    for (const auto& s : t.sounds()) order.push_back(s.name);
    // The swiped part moves first and brings the other up with it, so the first two sounds change
    // places with the part chosen.
    std::vector<std::string> moves = rocket ? std::vector<std::string>{"rpg7_MoveUp_01", "rpg7_MoveUp_02"}
                                            : std::vector<std::string>{"rpg7_MoveUp_02", "rpg7_MoveUp_01"};
    moves.insert(moves.end(), {"rpg7_Screw_Together", "rpg7_Move_Forward", "rpg7_Load_In"});
    EXPECT_EQ(order, moves);
  }
}

TEST(Rpg7Sights, EachTapFoldsOrRaisesASightUnlessItIsTurning) {
  struct Case {
    bool rear;
    double up, folded;
  };
  for (const auto& c : {Case{true, 0, 90}, Case{false, 0, -90}}) {
    SCOPED_TRACE(c.rear ? "rear" : "front");
    Rpg7 t;
    auto& area = c.rear ? *t.r().hitbox_Rear_Sight : *t.r().hitbox_Front_Sight;
    auto& sight = c.rear ? *t.r().mc_Rear_Sight : *t.r().mc_Front_Sight;
    t.tapCentre(area);
    t.h.advance(100);
    t.tapCentre(area);  // turning: nothing
    // Together with the 100 ms above this outlasts the turn. One flip sound shows that the tap in
    // between was dropped and not kept for later.
    t.h.advance(250);
    EXPECT_NEAR(sight.rotation(), c.folded, 1e-9);
    EXPECT_EQ(t.count("m1919_Sights_Flip"), 1);
    t.tapCentre(area);
    t.h.advance(350);
    EXPECT_NEAR(sight.rotation(), c.up, 1e-9);
    EXPECT_EQ(t.count("m1919_Sights_Flip"), 2);
  }
}

TEST(Rpg7Lifecycle, AHeldTriggerIsLetGoAndCleanupEndsEverything) {
  Rpg7 t;
  t.load();
  t.safetyOff();
  // The rocket is in but the hammer has not been cocked, so this pull moves the trigger without
  // firing and leaves the rocket for the shot below.
  t.pressCentre(*t.r().hitbox_Trigger);
  t.h.advance(120);
  ASSERT_NEAR(t.r().mc_Trigger->rotation(), Rpg7All::kTriggerPulled, 1e-9);
  t.r().releaseHeldControls();
  t.h.advance(120);
  EXPECT_NEAR(t.r().mc_Trigger->rotation(), 0, 1e-9);
  t.h.touchUp(1);

  // Cleanup mid-way through a new pair's loading: nothing more happens.
  t.swipeHammer(30);
  t.trigger();
  // Enough for the flight to end and a new pair to rise from the backpack, so the two swipes below
  // are accepted.
  t.h.advance(1200);
  t.swipeRocket(30);
  t.swipeCharge(30);
  // Both parts are part of the way up when cleanup comes, so there are moves under way for it to
  // end.
  t.h.advance(100);
  t.r().runCleanup();
  t.r().runCleanup();
  EXPECT_EQ(t.h.runtime().tweens.countOf(t.r().owner()), 0u);
  t.h.clearRecords();
  // The rocket stays where cleanup caught it; the same x after three seconds shows that nothing
  // moved it on.
  double rocketX = t.r().mc_Rocket->x;
  t.h.advance(2000);
  t.swipeRocket(-30);
  t.tapCentre(*t.r().hitbox_Safety);
  t.tapCentre(*t.r().hitbox_Trigger);
  t.h.advance(1000);
  EXPECT_TRUE(t.sounds().empty());
  EXPECT_FALSE(t.r().rocketArmedReady);
  EXPECT_DOUBLE_EQ(t.r().mc_Rocket->x, rocketX);
  // The tap on the safety was not taken either, so the mode is still the one set before the shot.
  EXPECT_EQ(t.r().firingMode, "fire");
}

}  // namespace
}  // namespace tarvels::weapons::test
