// The M134 at 60 frames a second, by touches: the spin-up and one round a
// frame, the release at each speed, running dry with the automatic reload,
// the heat and its glow, the muzzle puffs of both barrels, the cases and
// links, the belt swipes, the safety, and what the link posts and receives.
#include <algorithm>
#include <cmath>

#include "special_clip_rig.hpp"
#include "weapons/core/link_command.hpp"
#include "weapons/special/m134_all.hpp"

namespace tarvels::weapons::test {
namespace {

using LC = LinkCommand;

struct M134 : SpecialClipRig<M134All> {
  // About the size and place of the screen's wide layout.
  M134() : SpecialClipRig<M134All>("stage_m134", 60, 0.52, 298, 135) {}
  M134All& g() { return *clip; }

  // A negative dy swipes up and loads the belt, a positive one swipes down and unloads it. The
  // movement must be more than 10 units to count.
  void swipeBelt(double dy) { swipe(*g().mc_hitbox_Track, -140, 600, 0, dy, 7); }
  // The capacity is set before the swipe because it decides how many rounds the load puts in. The
  // 850 ms let the belt slide in, and the count stands at the capacity when they are over.
  void loadBelt(int capacity = 2000) {
    g().magazineCapacity = capacity;
    swipeBelt(-40);
    h.advance(850);
  }
  void tapSafety() { tapCentre(*g().mc_hitbox_Safety, 5); }
  // Leaves the gun loaded with the safety off. The gun starts safe, so a single tap is enough, and
  // 250 ms let the lever finish moving. The records are cleared last, so tests see only what
  // follows.
  void ready(int capacity = 2000) {
    loadBelt(capacity);
    tapSafety();
    h.advance(250);
    h.clearRecords();
  }
  void press(int id = 1) { pressCentre(*g().mc_hitbox_Trigger, id); }
  void release(int id = 1) {
    // The lift is made at the trigger's centre as it stands now, with the id of the finger that
    // pressed.
    auto c = centreOf(*g().mc_hitbox_Trigger);
    h.touchUp(id, c.x, c.y);
  }
  // The sounds started since the records were last cleared, by name.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& s : sounds()) out.push_back(s.name);
    return out;
  }
  // Frames until pred holds (at most limit); the count taken.
  template <class P>
  int framesUntil(P pred, int limit = 1200) {
    int n = 0;
    // pred is tested before each frame, so the loop stops on the first frame where it holds and
    // takes no frames if it holds already. At the limit it gives up without failing, so callers
    // must check the state themselves; 1200 frames are 20 seconds.
    while (!pred() && n < limit) {
      h.advanceFrames(1);
      ++n;
    }
    return n;
  }
};

// The speed is 1 at the press and rises by one about every 67 ms, or four frames. Ten steps later,
// near 667 ms, it reaches 11 and the rounds start to go.
TEST(M134Firing, SpinsUpToElevenInTwoThirdsOfASecondThenUsesOneRoundAFrame) {
  M134 t;
  t.ready();
  t.press();
  EXPECT_EQ(t.g().rpmNumber, 1);
  EXPECT_TRUE(t.g().triggerEngaged);
  // 655 ms is just short of the tenth step, so the speed still reads 10; the 25 ms added below
  // carry it past 667 ms.
  t.h.advance(655);
  EXPECT_EQ(t.g().rpmNumber, 10);
  EXPECT_EQ(t.g().bulletCount, 2000);  // the spin-up uses no rounds
  t.h.advance(25);
  EXPECT_EQ(t.g().rpmNumber, 11);
  // A second finger on the trigger and a linked device's press during the
  // hold start no second chain: still one round a frame.
  for (int phase = 0; phase < 3; ++phase) {
    if (phase == 1) t.press(2);
    if (phase == 2) t.g().receiveLinkCommandFrom(LC::M134Fire, {"peer", {}});
    // One frame for the new press to be taken in before the counting starts. Each phase then
    // checks 40 frames, and a second firing chain would show as two rounds gone in one of them.
    t.h.advanceFrames(1);
    for (int f = 0; f < 40; ++f) {
      double before = t.g().bulletCount;
      t.h.advanceFrames(1);
      ASSERT_EQ(before - t.g().bulletCount, 1) << "phase " << phase << ", frame " << f;
    }
  }
  // The first finger's lift leaves the trigger with the second.
  t.release(1);
  t.h.advanceFrames(2);
  EXPECT_TRUE(t.g().triggerEngaged);
  t.release(2);
  EXPECT_FALSE(t.g().triggerEngaged);
}

TEST(M134Firing, SoundsTheSpinStartThenTheBlankLoopThenTheFireLoop) {
  M134 t;
  t.ready();
  double t0 = t.now();
  t.press();
  t.h.advance(900);
  auto s = t.sounds();
  ASSERT_GE(s.size(), 4u);
  EXPECT_EQ(s[0].name, "m134_Spin_Start");
  EXPECT_EQ(s[1].name, "m134_Trigger_Push");
  EXPECT_EQ(s[2].name, "m134_Spin_Blank");
  EXPECT_NEAR(s[2].ms - t0, 333, 20);  // speed 6
  EXPECT_EQ(s[3].name, "m134_Spin_Fire");
  EXPECT_NEAR(s[3].ms - t0, 667, 20);  // speed 11
  // Exactly four sounds after 900 ms: the fire loop was started once, not again for each round.
  EXPECT_EQ(s.size(), 4u);
  EXPECT_TRUE(t.g().mc_Barrels_Fast->visible);
  EXPECT_FALSE(t.g().mc_Barrels_Slow->visible || t.g().mc_Barrels_Med->visible);
}

TEST(M134Release, TheStopSoundFollowsTheSpeed) {
  // A stillMs of 0 stands for a release that stops the barrels at once, with no spin-down to wait
  // for.
  struct Case {
    const char* what;
    double holdMs;
    bool loaded;
    std::vector<std::string> after;  // channel-1 and channel-2 sounds at the release
    double stillMs;                  // the barrels run down in this long
  };
  const Case cases[] = {
      {"in the first step: speed 1", 30, true, {"m134_Trigger_Release"}, 0},
      {"at speed 2 to 10", 400, true, {"m134_Trigger_Release", "m134_Spin_Stop_Slow"}, 700},
      {"above 10, rounds left", 1000, true, {"m134_Trigger_Release", "m134_Spin_Stop", "m134_Spin_LetOff"}, 1200},
      {"above 10, empty", 1000, false, {"m134_Trigger_Release", "m134_Spin_Stop"}, 1200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    M134 t;
    // Without a belt the safety alone is taken off. The barrels spin up all the same, but the
    // let-off sound is left out at the release because no rounds were being fired.
    if (c.loaded) t.ready();
    else {
      t.tapSafety();
      t.h.advance(250);
    }
    t.press();
    t.h.advance(c.holdMs);
    int speed = t.g().rpmNumber;
    // Cleared just before the release, so names() holds the release sounds and none of the
    // spin-up.
    t.h.clearRecords();
    t.release();
    EXPECT_EQ(t.names(), c.after);
    EXPECT_FALSE(t.g().triggerEngaged);
    if (c.stillMs == 0) EXPECT_EQ(t.g().rpmNumber, 0);
    else {
      EXPECT_EQ(t.g().rpmNumber, speed - 1);  // the spin-down's first step is at once
      // The stop is bracketed instead of timed exactly. For a stillMs of 700 the barrels must
      // still turn at 580 ms and stand still at 720 ms.
      t.h.advance(c.stillMs - 120);
      EXPECT_GT(t.g().rpmNumber, 0);
      t.h.advance(140);
      EXPECT_EQ(t.g().rpmNumber, 0);
    }
  }
}

TEST(M134Release, SafetyOnDuringTheHoldStillLetsTheTriggerGo) {
  // A linked device's safety at full speed, or a tap in the first step of the
  // spin: the release spins the barrels down with the stop sound for the speed.
  for (bool byLink : {true, false}) {
    SCOPED_TRACE(byLink ? "linked device's safety" : "a tap in the first step");
    M134 t;
    t.ready();
    t.press();
    // The tap comes straight after the press, while the speed is 1 and the safety may still be
    // turned by hand. At full speed a tap would be refused, so the other case uses a linked
    // device's command.
    if (!byLink) t.tapSafety();
    t.h.advance(byLink ? 1000 : 400);
    if (byLink) t.g().receiveLinkCommandFrom(LC::M134SafetyOn, {"peer", {}});
    ASSERT_TRUE(t.g().safetyOn);
    EXPECT_TRUE(t.g().triggerEngaged);  // the barrels keep spinning while held
    t.h.clearRecords();
    t.release();
    EXPECT_FALSE(t.g().triggerEngaged);
    // The hold decides the sound: 1000 ms has passed speed 10 and gives the full stop, 400 ms has
    // not and gives the slow one.
    EXPECT_TRUE(t.played(byLink ? "m134_Spin_Stop" : "m134_Spin_Stop_Slow"));
    t.h.advance(1400);
    EXPECT_EQ(t.g().rpmNumber, 0);
    EXPECT_DOUBLE_EQ(t.g().mc_Trigger->rotation(), 0);
  }
}

TEST(M134Release, ALaterTouchWithTheSameIdStopsNothing) {
  M134 t;
  t.ready();
  // With the link on, a wrong release would also show as a posted command, not just as a sound.
  t.g().mollrakeEnabled = true;
  t.press(1);
  t.h.advance(900);
  // Another finger's lift leaves the gun firing.
  t.h.touchDown(4, 512, 590);
  t.h.touchUp(4, 512, 590);
  EXPECT_TRUE(t.g().triggerEngaged);
  t.release(1);
  // The id is forgotten at the lift, because a later touch may get the same number. If it were
  // kept, lifting finger 1 anywhere would count as letting go of the trigger.
  EXPECT_FALSE(t.g().touchID.has_value());
  // The barrels must run down first, or sounds of the stop could fall after the records are
  // cleared.
  t.h.advance(1500);
  t.h.clearRecords();
  t.doc->posted.clear();
  t.h.touchDown(1, 512, 590);
  t.h.touchUp(1, 512, 590);
  EXPECT_EQ(t.names(), std::vector<std::string>{});
  EXPECT_TRUE(t.doc->posted.empty());
}

TEST(M134Release, ASafePressOnlyClicksTheTrigger) {
  M134 t;
  // loadBelt and not ready(): the rounds are in but the safety is still on, so the press has no
  // lack of rounds to explain why nothing spins.
  t.loadBelt();
  t.h.clearRecords();
  t.press();
  t.h.advance(500);
  EXPECT_EQ(t.names(), std::vector<std::string>{"m134_Trigger_Push"});
  EXPECT_EQ(t.g().rpmNumber, 0);
  EXPECT_DOUBLE_EQ(t.g().mc_Trigger->rotation(), 0);
  t.release();
  EXPECT_EQ(t.names(), (std::vector<std::string>{"m134_Trigger_Push", "m134_Trigger_Release"}));
}

TEST(M134Belt, RunningDryLetsOffHidesTheBeltAndReloadsASecondLaterWithoutFiring) {
  M134 t;
  t.g().autoReload = true;
  t.g().enableCameraFlash = true;
  t.ready(30);
  t.press();
  // The loop ends on the frame that uses the last round; the finger stays on the trigger through
  // all that follows.
  t.framesUntil([&] { return t.g().bulletCount <= 0; });
  double dryAt = t.now();
  t.h.advanceFrames(2);
  EXPECT_FALSE(t.g().mc_Belt->visible);
  // The belt is put back at its starting height while hidden, ready for the next slide in.
  EXPECT_DOUBLE_EQ(t.g().mc_Belt->y, t.g().bulletsLoadReadyY);
  ASSERT_FALSE(t.doc->torch.empty());
  EXPECT_FALSE(t.doc->torch.back().on);
  auto names = t.names();
  auto letOff = std::find(names.begin(), names.end(), "m134_Spin_LetOff");
  ASSERT_NE(letOff, names.end());
  // The trigger is still held, so the barrels keep turning and the blank loop takes over after the
  // let-off.
  EXPECT_EQ(*(letOff + 1), "m134_Spin_Blank");
  // Covers the second of waiting and the 850 ms of the slide in, so the new rounds are in before
  // they are counted.
  t.h.advance(2000);
  auto drags = t.timesOf("m134_Bullets_Drag");
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_NEAR(drags[0] - dryAt, 1000, 40);
  EXPECT_DOUBLE_EQ(t.g().bulletCount, 30);  // in, but the held trigger does not fire it
  EXPECT_TRUE(t.g().triggerEngaged);
  // Only a fresh press fires the reloaded belt; 900 ms is more than the two thirds of a second the
  // spin-up takes.
  t.release();
  t.press();
  t.h.advance(900);
  EXPECT_LT(t.g().bulletCount, 30);
}

TEST(M134Belt, SwipesLoadAndUnloadOnceEach) {
  M134 t;
  t.g().magazineCapacity = 2000;
  t.swipeBelt(-9);  // 10 units or less does nothing
  t.h.advance(900);
  EXPECT_DOUBLE_EQ(t.g().bulletCount, 0);
  t.swipeBelt(-40);
  EXPECT_TRUE(t.played("m134_Bullets_Drag"));
  // The swipe area is hidden as soon as the slide begins, and after an unload it is shown again.
  EXPECT_FALSE(t.g().mc_hitbox_Track->visible);
  t.h.advance(850);
  EXPECT_DOUBLE_EQ(t.g().bulletCount, 2000);
  EXPECT_DOUBLE_EQ(t.g().mc_Belt->y, t.g().bulletsStagingY);
  t.swipeBelt(-40);  // rounds in: refused
  EXPECT_EQ(t.count("m134_Bullets_Drag"), 1);
  t.swipeBelt(40);
  // The rounds are gone at the swipe itself; hiding the belt waits for the slide out, checked
  // after 550 ms.
  EXPECT_DOUBLE_EQ(t.g().bulletCount, 0);
  EXPECT_TRUE(t.played("m134_Bullets_Drag_Down"));
  t.h.advance(550);
  EXPECT_FALSE(t.g().mc_Belt->visible);
  EXPECT_TRUE(t.g().mc_hitbox_Track->visible);
}

TEST(M134Belt, AnUnloadDuringTheSlideInLeavesTheBeltOut) {
  M134 t;
  t.g().magazineCapacity = 2000;
  t.swipeBelt(-40);
  t.h.advance(300);
  // Sent as a linked device's command, because the swipe area is hidden during the slide.
  t.g().receiveLinkCommandFrom(LC::M134Unload, {"peer", {}});
  // Well past the end of the broken-off load. Had any of it lived on, the count would be 2000 and
  // the belt would stand in the feed.
  t.h.advance(1500);
  EXPECT_DOUBLE_EQ(t.g().bulletCount, 0);
  EXPECT_FALSE(t.g().mc_Belt->visible);
  EXPECT_DOUBLE_EQ(t.g().mc_Belt->y, t.g().bulletsLoadReadyY);
}

TEST(M134Belt, TheLastTwentyRoundsClimbIntoTheFeedOpaque) {
  M134 t;
  t.ready(25);
  t.press();
  t.framesUntil([&] { return t.g().bulletCount <= 12; });
  t.release();
  t.h.advance(200);
  for (const auto& r : t.g().beltRounds) EXPECT_DOUBLE_EQ(r->alpha, 1);
  // Its end stands 36 up for each round gone, as of the last firing cycle (a
  // cycle takes four frames, a round one).
  const double count = t.g().bulletCount;
  // Smaller y is higher. With 12 rounds left the belt must stand at least 36 x (21 - 12 - 4) = 180
  // and at most 36 x (21 - 12) = 324 above its staging height; the 4 allows for rounds used since
  // the last cycle.
  EXPECT_LE(t.g().mc_Belt->y, t.g().bulletsStagingY - 36 * (21 - count - 4));
  EXPECT_GE(t.g().mc_Belt->y, t.g().bulletsStagingY - 36 * (21 - count));
}

TEST(M134Heat, TheGlowBeginsWithTheSixtyFirstFiringCycleAndTheHeatRestsAtMinusOne) {
  M134 t;
  t.g().simulateOverHeating = true;
  t.ready();
  t.press();
  t.framesUntil([&] { return t.g().heatCounter >= 60; });
  EXPECT_EQ(t.g().heatCounter, 60);
  EXPECT_DOUBLE_EQ(t.g().mc_GlowRed->alpha, 0);
  EXPECT_FALSE(t.g().mc_GlowRed->visible);
  t.framesUntil([&] { return t.g().heatCounter >= 61; });
  // The first step adds 0.02, yet ten cycles, 61 to 70, bring the glow to full. Equal steps would
  // reach just 0.2, so the steps must grow.
  EXPECT_NEAR(t.g().mc_GlowRed->alpha, 0.02, 1e-9);
  EXPECT_TRUE(t.g().mc_GlowRed->visible);
  EXPECT_NEAR(t.g().mc_Barrels_Fast->colorTransform.brightness, 0.004, 1e-9);
  t.framesUntil([&] { return t.g().mc_GlowRed->alpha >= 1 - 1e-9; });
  EXPECT_EQ(t.g().heatCounter, 70);
  t.release();
  // Eleven ticks of 50 ms bring the heat under 60, then the glow fades.
  t.h.advance(530);
  // After 530 ms ten ticks have run and the heat is 70 - 10 = 60, so the glow is still full. The
  // eleventh, at 550 ms, makes it 59 and lets the fade begin.
  EXPECT_GE(t.g().mc_GlowRed->alpha, 1 - 1e-9);
  t.h.advance(100);
  EXPECT_LT(t.g().mc_GlowRed->alpha, 1);
  // From 70 down to -1 takes 71 ticks, about 3.6 seconds, so the cooling is over well within this
  // wait.
  t.h.advance(4000);
  EXPECT_EQ(t.g().heatCounter, -1);
  EXPECT_FALSE(t.g().mc_GlowRed->visible);
  EXPECT_DOUBLE_EQ(t.g().barrelLightness, 0);
  t.h.advance(1000);
  EXPECT_EQ(t.g().heatCounter, -1);  // the timer has stopped
}

TEST(M134Effects, MuzzlePuffsStartAtEachBarrelsMuzzleBelowTheFlashAndAlternate) {
  for (bool shortBarrel : {false, true}) {
    SCOPED_TRACE(shortBarrel ? "short barrel" : "long barrel");
    M134 t;
    t.g().simulateSmokeEffects = true;
    // The short barrel is chosen before any shot. It moves the flash back by 470, and the puffs
    // with it: 1350 - 470 = 880.
    if (shortBarrel) t.g().makeBarrelShort();
    EXPECT_DOUBLE_EQ(t.g().mc_FireBurst->x, t.g().muzzleFlashLong - (shortBarrel ? 470 : 0));
    t.ready();
    t.press();
    t.framesUntil([&] { return !t.shownOf("muzzleSmoke_PuffRight").empty(); });
    auto puffs = t.shownOf("muzzleSmoke_PuffRight");
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_DOUBLE_EQ(puffs[0]->x, shortBarrel ? 880 : 1350);
    EXPECT_DOUBLE_EQ(puffs[0]->y, 100);
    // The drawn width is the scale times the width of the puff's own drawing, here about 823. The
    // next line takes the size of scaleY alone, because its sign is what alternates.
    EXPECT_NEAR(puffs[0]->scaleX * puffs[0]->localBounds().w, 1399.15 / 1.7, 1e-6);
    EXPECT_DOUBLE_EQ(std::abs(puffs[0]->scaleY), puffs[0]->scaleX);
    EXPECT_EQ(t.g().getChildIndex(puffs[0].get()) + 1, t.g().getChildIndex(t.g().mc_FireBurst.get()));
    t.h.advance(300);
    puffs = t.shownOf("muzzleSmoke_PuffRight");
    ASSERT_GE(puffs.size(), 3u);
    // Neighbours have scaleY of opposite signs, so their product is below zero: every other puff
    // is turned upside down.
    for (std::size_t i = 1; i < puffs.size(); ++i) EXPECT_LT(puffs[i - 1]->scaleY * puffs[i]->scaleY, 0);
    t.release();
    t.h.advance(700);
    EXPECT_TRUE(t.shownOf("muzzleSmoke_PuffRight").empty());
  }
}

TEST(M134Effects, EachRoundThrowsACaseFromItsPortAndALinkInFront) {
  M134 t;
  t.g().enableLinksAndShells = true;
  t.g().simulateSmokeEffects = true;
  t.ready();
  t.press();
  // Stops at the first round used, which is why exactly one case, one link and one chamber puff
  // are expected.
  t.framesUntil([&] { return t.g().bulletCount < 2000; });
  auto cases = t.shownOf("bullet_792x51_All");
  ASSERT_EQ(cases.size(), 1u);
  // Behind every part (the chamber smoke goes behind it in turn).
  for (const auto& part : {t.g().mc_BarrelSmoke, t.g().mc_Receiver})
    EXPECT_LT(t.g().getChildIndex(cases[0].get()), t.g().getChildIndex(part.get()));
  EXPECT_DOUBLE_EQ(cases[0]->x, -92);
  EXPECT_DOUBLE_EQ(cases[0]->y, 390);
  EXPECT_NEAR(cases[0]->height(), 28, 1e-9);
  EXPECT_DOUBLE_EQ(cases[0]->alpha, 0.8);
  EXPECT_EQ(cases[0]->currentFrameLabel(), kSpentRound);
  auto links = t.shownOf("m249_556_Link_Angled");
  ASSERT_EQ(links.size(), 1u);
  // The last child is drawn over all the others, so the link flies in front of the gun.
  EXPECT_EQ(t.g().getChildIndex(links[0].get()), t.g().numChildren() - 1);
  EXPECT_DOUBLE_EQ(links[0]->x, -152);
  EXPECT_DOUBLE_EQ(links[0]->y, 300);
  EXPECT_NEAR(links[0]->scaleX * links[0]->localBounds().w, 75, 1e-9);
  EXPECT_EQ(t.shownOf("m4_SmokeEffect").size(), 1u);
  t.h.advance(500);
  EXPECT_GT(t.shownOf("bullet_792x51_All").size(), 5u);
  t.release();
  // The fly-offs and puffs must take themselves away once the firing is over, or a long burst
  // would pile up children.
  t.h.advance(700);
  EXPECT_TRUE(t.shownOf("bullet_792x51_All").empty());
  EXPECT_TRUE(t.shownOf("m249_556_Link_Angled").empty());
  EXPECT_TRUE(t.shownOf("m4_SmokeEffect").empty());
}

TEST(M134Safety, TurnsOnlyAtSpeedOneOrLessAndLogsWhatItDoes) {
  M134 t;
  t.tapSafety();
  EXPECT_FALSE(t.g().safetyOn);
  EXPECT_TRUE(t.h.logged("enacting toggleSafetyOff"));
  t.h.advance(250);
  EXPECT_DOUBLE_EQ(t.g().mc_Safety->x, -493);
  EXPECT_DOUBLE_EQ(t.g().mc_Safety->y, -217);
  t.press();
  // At about 67 ms a step the speed is near 5 by now, so the tap below is refused without a sound.
  t.h.advance(300);
  t.h.clearRecords();
  t.tapSafety();
  EXPECT_FALSE(t.g().safetyOn);
  EXPECT_FALSE(t.played("m134_Safety_Switch"));
  t.release();
  // The barrels have to run down to speed 1 or less before the safety takes a tap again.
  t.h.advance(1500);
  t.tapSafety();
  EXPECT_TRUE(t.g().safetyOn);
  EXPECT_TRUE(t.h.logged("enacting toggleSafetyOn"));
}

TEST(M134Link, PostsEachActionOnlyWhileTheLinkIsOn) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "link on" : "link off");
    M134 t;
    t.g().mollrakeEnabled = on;
    t.g().magazineCapacity = 2000;
    t.swipeBelt(-40);
    t.h.advance(850);
    t.tapSafety();
    t.h.advance(250);
    t.press();
    t.h.advance(300);
    t.release();
    // Waits for the barrels to stop, since the last tap on the safety would otherwise be refused
    // and its command missing from the list.
    t.h.advance(1500);
    t.swipeBelt(40);
    t.h.advance(600);
    t.tapSafety();
    std::vector<LC> all = {LC::M134Reload, LC::M134SafetyOff, LC::M134Fire, LC::M134StopFire, LC::M134Unload,
                           LC::M134SafetyOn};
    EXPECT_EQ(t.doc->posted, on ? all : std::vector<LC>{});
    EXPECT_EQ(t.h.logged("sending 'M134SAFETYON'"), on);
  }
}

TEST(M134Link, ReceivedCommandsWorkTheGunAndPostNothing) {
  M134 t;
  // The link is on, so a command sent back to the peers would show in doc->posted at the end.
  t.g().mollrakeEnabled = true;
  t.g().magazineCapacity = 2000;
  t.g().receiveLinkCommandFrom(LC::M134Reload, {"a", {}});
  t.h.advance(850);
  EXPECT_DOUBLE_EQ(t.g().bulletCount, 2000);
  t.g().receiveLinkCommandFrom(LC::M134Fire, {"a", {}});  // safety on: a click only
  EXPECT_FALSE(t.g().triggerEngaged);
  t.g().receiveLinkCommandFrom(LC::M134StopFire, {"a", {}});
  t.g().receiveLinkCommandFrom(LC::M134SafetyOff, {"a", {}});
  t.h.advance(250);
  t.g().receiveLinkCommandFrom(LC::M134Fire, {"a", {}});
  t.h.advance(900);
  EXPECT_LT(t.g().bulletCount, 2000);
  t.g().receiveLinkCommandFrom(LC::M134StopFire, {"a", {}});
  EXPECT_FALSE(t.g().triggerEngaged);
  EXPECT_TRUE(t.doc->posted.empty());
}

TEST(M134Link, APeersHoldEndsWhenItLeavesOrTheLinkGoesOff) {
  // gone is the name handed to linkPeerLeft; an empty one stands for the link going off, which
  // ends any peer's hold.
  struct Case {
    const char* what;
    std::string gone;
    bool released;
  };
  const Case cases[] = {{"another device leaves", "b", false},
                        {"the holding device leaves", "a", true},
                        {"the link goes off", "", true},
                        // The sender text is anybody's to write: the member it came from holds.
                        {"the member of a press signed 'nobody' leaves", "m1", true},
                        {"'nobody' leaves", "nobody", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    M134 t;
    t.ready();
    t.g().mollrakeEnabled = true;
    // The wording of the case picks the sender, so a case that holds "nobody" in its text gets the
    // signed press. Keep this in mind when rewording one.
    const bool signedNobody = std::string(c.what).find("nobody") != std::string::npos;
    // The third field names the member the press came from, and it goes before the sender text: m1
    // leaving ends the hold, "nobody" leaving does not. Without it the sender text "a" names the
    // holder.
    t.g().receiveLinkCommandFrom(LC::M134Fire, signedNobody ? LinkOrigin{"nobody", {}, "m1"} : LinkOrigin{"a", {}});
    t.h.advance(900);
    t.h.clearRecords();
    t.g().linkPeerLeft(c.gone);
    EXPECT_EQ(t.g().triggerEngaged, !c.released);
    EXPECT_EQ(t.played("m134_Spin_Stop"), c.released);
    EXPECT_TRUE(t.doc->posted.empty());
  }
  // A finger's hold is the screen's to let go: it posts the lift.
  M134 t;
  t.ready();
  t.g().mollrakeEnabled = true;
  t.press();
  t.h.advance(500);
  // The same call that ends a peer's hold leaves a finger's alone; releaseHeldControls is what
  // ends it, and it posts M134StopFire to the peers.
  t.g().linkPeerLeft("");
  EXPECT_TRUE(t.g().triggerEngaged);
  t.g().releaseHeldControls();
  EXPECT_FALSE(t.g().triggerEngaged);
  EXPECT_EQ(t.doc->posted, (std::vector<LC>{LC::M134Fire, LC::M134StopFire}));
  EXPECT_FALSE(t.g().touchID.has_value());
}

TEST(M134Cleanup, LeavesNoListenerAndIsIdempotent) {
  M134 t;
  EXPECT_GT(t.g().listenerCount(), 0u);
  // The count before is kept for comparison, as the stage may have listeners that are not the
  // gun's. Cleanup must lower it, not bring it to zero.
  std::size_t stageListeners = t.h.stage().listenerCount();
  t.g().killAllEventMonitors();
  t.g().killAllEventMonitors();
  EXPECT_EQ(t.g().listenerCount(), 0u);
  EXPECT_LT(t.h.stage().listenerCount(), stageListeners);
  // A press after cleanup finds no listener, so the barrels stay at speed 0.
  t.press();
  t.h.advance(300);
  EXPECT_EQ(t.g().rpmNumber, 0);
}

}  // namespace
}  // namespace tarvels::weapons::test
