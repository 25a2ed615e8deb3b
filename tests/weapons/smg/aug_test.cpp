// The AUG in the user's terms: its safety, two-stage trigger, bolt caught open
// after the last round, the bolt release, jams, cases, the tilting top round.
#include "bullpup_rig.hpp"
#include "weapons/smg/aug_all.hpp"

namespace tarvels::weapons::test {
namespace {

struct AUGRig : BullpupRig<AUGAll> {
  explicit AUGRig(bool withAccelerometer = true, bool mirrored = false)
      : BullpupRig("stage_AUG", withAccelerometer, mirrored) {}
  void tapSafety() { tapOn(*gun->mc_hitbox_Fire_Selector, 8); }
  void pressBoltRelease() { tapOn(*gun->mc_hitbox_BoltRelease, 9); }
  // Loaded and on fire.
  void ready(int capacity = 30) {
    loaded(capacity);
    tapSafety();
    clear();
  }
};

TEST(AUG, SetUpOpensEmptyOnSafeWithItsOwnRow) {
  AUGRig r;
  auto& g = *r.gun;
  EXPECT_EQ(g.firingMode, "safe");
  EXPECT_EQ(g.magazineCapacity, 30);
  EXPECT_DOUBLE_EQ(g.chargingHandleOpen, g.chargingHandleClosed - 410);
  EXPECT_DOUBLE_EQ(g.boltOpenX, g.boltClosedX - 380);
  EXPECT_DOUBLE_EQ(g.stagingBulletY, g.chamberBulletY + 1.5 * g.chamberBulletHeight);
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0);
  EXPECT_FALSE(g.mc_MagazineRound->visible);
  EXPECT_TRUE(g.roundHasEjected) << "a rack before the screen's restore throws no phantom case";
}


TEST(AUG, SafetyTapTogglesAndSafeTriggerOnlyClicks) {
  AUGRig r;
  r.loaded(30);
  auto& g = *r.gun;
  r.press();
  r.advance(200);
  r.release();
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_DOUBLE_EQ(g.mc_Trigger->x, g.triggerInitialX) << "on safe the trigger stays where it is";
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"AUG_Dry_Fire"});
  r.clear();
  r.tapSafety();
  EXPECT_EQ(g.firingMode, "semi");
  EXPECT_EQ(g.mc_FireSelector->currentFrameLabel(), "FireModeAuto");
  r.tapSafety();
  EXPECT_EQ(g.firingMode, "safe");
  EXPECT_EQ(g.mc_FireSelector->currentFrameLabel(), "FireModeSafe");
  EXPECT_EQ(count(r.sounds(), "AUG_Fire_Selector"), 2) << "every tap sounds";
}

// The second stage: the finger drawn back by more than 1.5 units of the
// trigger's area with the bolt exactly at rest turns the touch into a burst.
TEST(AUG, SecondStageNeedsMoreThanOneAndAHalfUnitsWithTheBoltAtRest) {
  struct Row {
    double back;
    bool waitForBolt;
    int shots;
  };
  for (auto [back, waitForBolt, shots] : {Row{1.5, true, 1}, Row{1.6, true, 30}, Row{3, false, 1}}) {
    SCOPED_TRACE(back);
    AUGRig r;
    r.ready();
    r.press();
    EXPECT_EQ(r.gun->firingMode, "semi");
    r.advance(waitForBolt ? 300 : 40);  // at 40 ms the first shot's bolt stands back
    r.drawBack(back);
    r.advance(3000);
    r.release();
    EXPECT_EQ(count(r.sounds(), "AUG_Fire"), shots);
    EXPECT_DOUBLE_EQ(r.gun->mc_Trigger->x, r.gun->triggerInitialX - (shots > 1 ? 30 : 15));
  }
}

TEST(AUG, BurstRunsAtTheBoltsPaceOncePerTouchAndStopsWithTheFinger) {
  AUGRig r;
  r.ready();
  auto& g = *r.gun;
  r.press();
  r.advance(300);
  double start = r.now() / 1000.0;
  r.drawBack(3);
  r.advance(120);
  r.drawBack(3);  // a second pull in the same touch starts nothing more
  r.advance(100);
  r.release();
  auto shots = r.timesOf("AUG_Fire");
  ASSERT_GE(shots.size(), 4u);
  EXPECT_NEAR(shots[1], start, 0.001);
  // One shot for each 0.015 s + 0.035 s of bolt travel; the tweens end on frames: four at 60 fps.
  for (std::size_t i = 3; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 4.0 / 60, 0.001);
  std::size_t fired = shots.size();
  r.advance(500);
  EXPECT_EQ(r.timesOf("AUG_Fire").size(), fired) << "the burst ends with the cycle the finger left";
  EXPECT_EQ(g.bulletCount, 30 - static_cast<double>(fired));
  EXPECT_EQ(g.firingMode, "auto") << "the mode stays until the next touch";
  EXPECT_TRUE(g.mc_hitbox_Fire_Selector->visible);
  EXPECT_TRUE(g.mc_hitbox_ChargingHandle->visible);
  EXPECT_DOUBLE_EQ(g.mc_Trigger->x, g.triggerInitialX);
  r.press();
  r.advance(300);
  r.release();
  EXPECT_EQ(r.timesOf("AUG_Fire").size(), fired + 1) << "the next touch fires one shot first";
}

// Last round of a seated magazine: the catch holds the bolt open; a new
// magazine and the bolt release button send it home with a fresh round.
TEST(AUG, LastRoundHoldsTheBoltOpenAndTheReleaseSendsItHome) {
  AUGRig r;
  r.ready(30);
  auto& g = *r.gun;
  r.press();
  r.advance(300);
  r.drawBack(3);
  r.advance(3000);
  r.release();
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_TRUE(g.boltReleaseEngaged);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltOpenX);
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0);
  EXPECT_EQ(count(r.sounds(), "AUG_Charging_Handle_Back"), 1);
  EXPECT_EQ(count(r.sounds(), "AUG_Fire"), 30);
  EXPECT_NEAR(g.mc_MagazineRound->rotation(), 13.5, 1e-9);

  r.clear();
  r.press();
  r.release();
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"AUG_Dry_Fire"}) << "held open on an empty magazine the trigger clicks";
  r.seatMagazine();  // out
  r.seatMagazine();  // a full one in
  EXPECT_TRUE(g.boltReleaseEngaged);
  r.clear();
  r.press();
  r.release();
  EXPECT_TRUE(r.sounds().empty()) << "held open on a loaded magazine the trigger is silent";
  EXPECT_DOUBLE_EQ(g.mc_MagazineRound->rotation(), 0) << "a refill turns the top round back";

  r.pressBoltRelease();
  EXPECT_EQ(r.sounds().front(), "m4_Bolt_Release_Down");
  EXPECT_EQ(count(r.sounds(), "AUG_Charging_Handle_Forward"), 1);
  EXPECT_FALSE(g.boltReleaseEngaged);
  r.advance(100);
  EXPECT_LT(g.mc_Bolt->x, g.boltClosedX);
  r.advance(320);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX);
  EXPECT_TRUE(r.roundChambered());
  EXPECT_EQ(g.bulletCount, 30);
}

TEST(AUG, HeldOpenBoltLetGoByAFullPullOrAJoltAfterAMagazineChange) {
  for (bool byJolt : {false, true}) {
    SCOPED_TRACE(byJolt ? "jolt" : "full pull");
    AUGRig r;
    r.ready(1);
    auto& g = *r.gun;
    r.press();
    r.advance(300);
    r.release();
    ASSERT_TRUE(g.boltReleaseEngaged);
    r.seatMagazine();
    r.seatMagazine();
    if (byJolt) {
      // Jerks of the device: the fast reader catches one the slow one has not seen yet.
      for (int i = 0; i < 4; ++i) {
        r.accel->setReading(0, 0, 1.5);
        r.advance(26);
        r.accel->setReading(0, 0, 0);
        r.advance(26);
      }
    } else {
      r.fullStroke();
    }
    r.advance(500);
    EXPECT_FALSE(g.boltReleaseEngaged);
    EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX);
    EXPECT_TRUE(r.roundChambered());
    EXPECT_EQ(g.bulletCount, 1);
  }
}

TEST(AUG, LastRoundWithNoMagazineClosesTheBolt) {
  AUGRig r;
  r.ready(30);
  auto& g = *r.gun;
  r.seatMagazine();  // out: the chambered round stays
  ASSERT_EQ(g.bulletCount, 1);
  r.press();
  r.advance(300);
  r.release();
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_FALSE(g.boltReleaseEngaged);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX);
}

TEST(AUG, TopRoundTiltsARoundAtATimeButNotWithUnlimitedAmmunition) {
  AUGRig r;
  r.ready(30);
  auto& g = *r.gun;
  EXPECT_DOUBLE_EQ(g.mc_MagazineRound->rotation(), 0);
  r.press();
  r.advance(300);
  r.release();
  EXPECT_NEAR(g.mc_MagazineRound->rotation(), 0.45, 1e-9);

  AUGRig u;
  u.ready(100000);
  u.press();
  u.advance(300);
  u.release();
  EXPECT_DOUBLE_EQ(u.gun->mc_MagazineRound->rotation(), 0);
}

// A jam: the bolt stops 160 behind its rest with the case tilted; a touch of
// the handle picks the bolt up; racking throws the case out, smokeless.
TEST(AUG, JamPlaysShotAndJamAndIsClearedByRacking) {
  AUGRig r;
  r.ready();
  auto& g = *r.gun;
  r.random.push({0.5, 0.5, (200.0 - 5) / 200});  // puff, flash, then the roll
  r.press();
  r.advance(300);
  r.release();
  EXPECT_TRUE(g.rifleIsJammed);
  EXPECT_EQ(r.sounds(), (std::vector<std::string>{"AUG_Fire", "m4_Gun_Jam"})) << "no click after a shot that jams";
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX - 160);
  EXPECT_DOUBLE_EQ(g.mc_ChamberRound->x, g.chamberBulletX + 120);
  EXPECT_DOUBLE_EQ(g.mc_ChamberRound->rotation(), 7);
  EXPECT_EQ(g.bulletCount, 30);

  r.pull(40);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX - 40) << "the bolt rides with the handle";
  r.letGo();
  EXPECT_TRUE(g.rifleIsJammed) << "let go early, the jam stays";
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX);
  int smoke = r.childrenOf("m4_SmokeEffect");
  r.fullStroke();
  EXPECT_FALSE(g.rifleIsJammed);
  EXPECT_EQ(r.childrenOf("m4_SmokeEffect"), smoke) << "a jammed case throws no smoke";
  EXPECT_EQ(g.bulletCount, 29);
  EXPECT_TRUE(r.roundChambered());
}

TEST(AUG, CasesFlyTheirOwnThrows) {
  AUGRig r;
  r.ready();
  auto& g = *r.gun;
  auto peakOfNextCase = [&](auto act) {
    int before = r.childrenOf("bullet556Real");
    act();
    std::shared_ptr<platform::DisplayObject> c;
    for (auto& ch : g.children())
      if (auto* mc = dynamic_cast<platform::MovieClip*>(ch.get());
          mc && mc != g.mc_ChamberRound.get() && mc->symbol() && mc->symbol()->name == "bullet556Real")
        c = ch;
    EXPECT_EQ(r.childrenOf("bullet556Real"), before + 1);
    double minY = 1e9, xAtPeak = 0, lastY = 0;
    for (int i = 0; i < 80 && c->parent(); ++i) {
      if (c->y < minY) {
        minY = c->y;
        xAtPeak = c->x;
      }
      lastY = c->y;
      r.advance(16);
    }
    return std::tuple{xAtPeak, minY, lastY};
  };
  r.random.rest = 0.999;
  auto [fx, fy, fall] = peakOfNextCase([&] { r.press(); r.advance(20); });
  r.release();
  EXPECT_NEAR(fx, -871, 30);
  EXPECT_NEAR(fy, -428, 15);
  EXPECT_GT(fall, 1800) << "a case falls to y 2000";
  r.random.rest = 0;
  // A swift rack: the handle taken and drawn back to the end of its travel in one move.
  auto [rx, ry, rfall] = peakOfNextCase([&] {
    auto a = r.at(g.chargingHandleClosed, g.mc_ChargingHandle->y - 10);
    auto b = r.at(g.chargingHandleOpen, g.mc_ChargingHandle->y - 10);
    r.h.touchDown(3, a.x, a.y);
    r.h.touchMove(3, b.x, b.y);
  });
  r.letGo();
  EXPECT_NEAR(rx, -892, 1) << "the racked case's own landing range";
  EXPECT_NEAR(ry, -388, 10);
  EXPECT_GT(rfall, 1800);
}

TEST(AUG, RecoilFollowsWidthGripAndMirroring) { expectRecoil<AUGRig>(60, -1.7, 100, -1); }

// The trigger's finger ends the fire wherever it ends; the menu lets go of it.
TEST(AUG, HeldTriggerLetGoByTheMenuOrALiftOffItsArea) {
  for (bool byMenu : {true, false}) {
    SCOPED_TRACE(byMenu ? "menu" : "lift elsewhere");
    AUGRig r;
    r.ready(100000);
    auto& g = *r.gun;
    g.bulletCount = 100000;
    r.press();
    r.advance(300);
    r.drawBack(3);
    r.advance(200);
    if (byMenu) {
      g.releaseHeldControls();
    } else {
      // The recoil has carried the area away: the still finger lifts off it.
      auto p = *r.h.stage().touchPosition(5);
      r.h.touchMove(5, p.x, p.y - 200);
      r.h.touchDown(6, 5, 5);
      r.h.touchUp(6, 5, 5);
      r.h.touchUp(5, p.x, p.y - 200);
    }
    std::size_t fired = r.timesOf("AUG_Fire").size();
    r.advance(1000);
    EXPECT_LE(r.timesOf("AUG_Fire").size(), fired + 1);
    EXPECT_TRUE(g.mc_hitbox_Fire_Selector->visible);
    EXPECT_TRUE(g.mc_hitbox_ChargingHandle->visible);
    EXPECT_FALSE(g.repeatCycle);
  }
}

TEST(AUG, RackBeforeTheScreensRestoreThrowsNoCase) {
  AUGRig r;
  r.advance(500);
  r.fullStroke();
  EXPECT_EQ(r.childrenOf("bullet556Real"), 0);
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 0);
}

TEST(AUG, CleanupLeavesNothingListeningAndIsHarmlessTwice) {
  for (bool withAccelerometer : {true, false}) {
    AUGRig r(withAccelerometer);
    r.ready();
    auto& g = *r.gun;
    g.killAllEventMonitorsAUG();
    g.killAllEventMonitorsAUG();
    r.clear();
    r.press();
    r.release();
    r.tapSafety();
    r.pressBoltRelease();
    r.tapOn(*g.mc_hitbox_Reload);
    r.pull(100);
    r.letGo();
    if (r.accel) r.accel->setReading(1, 1, 1);
    r.advance(500);
    EXPECT_TRUE(r.sounds().empty());
    EXPECT_EQ(g.bulletCount, 30);
    EXPECT_EQ(g.firingMode, "semi");
  }
}


TEST(AUG, TorchGoesOffATenthAfterTheLastRoundHoldsTheBoltOpen) {
  AUGRig r;
  r.ready(2);
  auto& g = *r.gun;
  g.enableFlashPulsate = false;
  r.press();
  r.advance(300);
  r.drawBack(3);
  r.advance(600);
  r.release();
  ASSERT_TRUE(g.boltReleaseEngaged);
  double heldOpen = r.timesOf("AUG_Charging_Handle_Back").at(0);
  ASSERT_FALSE(r.doc->torch.empty());
  EXPECT_FALSE(r.doc->torch.back().on);
  EXPECT_NEAR(r.doc->torch.back().ms / 1000, heldOpen + 0.1, 0.017);
}

// A suppressed shot leaves alone the barrel smoke an earlier shot scheduled;
// the port smoke sits just above the receiver and is gone in 0.4 s.
TEST(AUG, SuppressedShotKeepsAScheduledBarrelSmokeAndThePortSmokeLastsFourTenths) {
  AUGRig r;
  r.ready();
  auto& g = *r.gun;
  r.press();
  r.advance(40);
  std::shared_ptr<platform::DisplayObject> smoke;
  for (const auto& c : g.children())
    if (auto* mc = dynamic_cast<platform::MovieClip*>(c.get()); mc && mc->symbol() && mc->symbol()->name == "m4_SmokeEffect")
      smoke = c;
  ASSERT_TRUE(smoke);
  // Placed just above where the receiver stood at set-up: the shot's muzzle puff at the bottom has lifted the receiver.
  EXPECT_EQ(g.getChildIndex(smoke.get()), g.getChildIndex(g.mc_Receiver.get()) - 1);
  r.advance(260);
  r.release();
  r.advance(200);
  EXPECT_FALSE(smoke->parent()) << "gone 0.4 s after the shot";
  g.silencerEquiped = true;
  r.press();
  r.release();
  r.advance(1000);
  EXPECT_TRUE(g.mc_BarrelSmoke->visible) << "the first shot's barrel smoke still starts";
  EXPECT_EQ(count(r.sounds(), "AUG_Fire_Suppressed"), 1);
}

}  // namespace
}  // namespace tarvels::weapons::test
