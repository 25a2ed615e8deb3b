// The pump shotgun worked by touch: stock, tube and port loading, the pump's
// zones and snaps, the lock, shaking, the shot and its shell, cleanup.
#include <gtest/gtest.h>

#include <cmath>

#include "render/renderer.hpp"
#include "shotgun_rig.hpp"
#include "special_controls.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/special/shottypump_sounds.hpp"

namespace tarvels::weapons::test {
namespace {

using platform::MovieClip;

// The children of the clip made from one symbol and still shown.
int shown(ShotgunRig& t, const std::string& symbol) { return t.childrenOf(symbol); }

TEST(ShotgunStock, FoldSwingsInOneAndAHalfSecondsAndSettlesInHalfASecond) {
  ShotgunRig t;
  const double t0 = t.now();
  t.g().foldStock();
  EXPECT_TRUE(t.g().stockIsAnimating);
  t.advance(1480);
  EXPECT_FALSE(t.g().stockIsFolded);
  t.advance(40);
  EXPECT_TRUE(t.g().stockIsFolded);
  EXPECT_FALSE(t.g().stockIsAnimating);
  t.advance(520);
  EXPECT_NEAR(std::abs(t.g().shottypump_StockAll->rotation()), 180, 1e-9);
  ASSERT_EQ(t.timesOf("Shotty_StockFoldStart").size(), 1u);
  EXPECT_EQ(t.timesOf("Shotty_StockFoldStart")[0], t0);
  ASSERT_EQ(t.timesOf("Shotty_StockFoldStop").size(), 1u);
  EXPECT_NEAR(t.timesOf("Shotty_StockFoldStop")[0] - t0, 1500, 17);
  EXPECT_EQ(t.g().shottypump_StockFolded->alpha, 1);
  EXPECT_EQ(t.g().shottypump_StockUnfolded->alpha, 0);
}

TEST(ShotgunStock, FoldButtonIsDeafDuringASwingAndUnfoldingRefillsTheGun) {
  ShotgunRig t;
  t.foldedEmpty();
  t.tapOn(*t.g().shottypump_StockKnob);
  t.advance(300);
  t.tapOn(*t.g().shottypump_StockKnob);  // mid-swing: nothing
  EXPECT_EQ(t.timesOf("Shotty_FoldingStockButton").size(), 1u);
  t.advance(2000);
  EXPECT_FALSE(t.g().stockIsFolded);
  EXPECT_EQ(t.g().shellsInTube, 4);
  EXPECT_EQ(t.g().shellArray.size(), 5u);
  EXPECT_EQ(t.visibleStockShells(), 0);
  EXPECT_TRUE(t.g().shellIsHorizontal);
  EXPECT_EQ(t.g().permanentShell->alpha, 1);
  // Unfolded, the tube never empties and no shell comes back on the stock.
  for (int i = 0; i < 3; ++i) t.rack();
  EXPECT_EQ(t.g().shellsInTube, 4);
  EXPECT_EQ(t.visibleStockShells(), 0);
  // Folding out of it keeps the tube and the chamber; each ejection shows a stock shell again.
  t.tapOn(*t.g().shottypump_StockKnob);
  t.advance(2100);
  EXPECT_EQ(t.g().shellsInTube, 4);
  t.rack();
  EXPECT_EQ(t.visibleStockShells(), 1);
  EXPECT_EQ(t.g().shellsInTube, 3);
}

TEST(ShotgunLoading, TapsFillTheTubeAndQuickTapsNeverOverfillIt) {
  ShotgunRig t;
  t.foldedEmpty();
  // Five taps inside one shell's flight: four claim the tube's places, the fifth finds none.
  for (int i = 0; i < 5; ++i) {
    t.tapShell(i);
    t.advance(16);
  }
  t.advance(1200);
  EXPECT_EQ(t.g().shellsInTube, 4);
  EXPECT_EQ(t.g().shellArray.size(), 4u);
  EXPECT_TRUE(t.g().stockShells[4]->visible);
  EXPECT_EQ(t.timesOf("Shotty_ShellLoadTube").size(), 4u);
  EXPECT_EQ(shown(t, "shottypump_ShellAll"), 0);  // every flying shell went in and was removed

  // Pumping back lifts one out of the tube; forward chambers it.
  t.pumpBack();
  EXPECT_EQ(t.g().shellsInTube, 3);
  EXPECT_TRUE(t.g().shellInPort);
  EXPECT_FALSE(t.g().shellIsHorizontal);
  EXPECT_DOUBLE_EQ(t.g().permanentShell->y, t.g().permShellInElevatorY);
  t.pumpForward();
  EXPECT_TRUE(t.g().shellIsHorizontal);
  EXPECT_DOUBLE_EQ(t.g().permanentShell->x, t.g().permShellChamberX);
  EXPECT_DOUBLE_EQ(t.g().permanentShell->y, t.g().permShellChamberY);
  // The fifth shell fills the tube again: five shells fill the gun exactly.
  t.tapShell(4);
  t.advance(1200);
  EXPECT_EQ(t.g().shellsInTube, 4);
  EXPECT_EQ(t.g().shellArray.size(), 5u);
  EXPECT_EQ(t.visibleStockShells(), 0);
}

TEST(ShotgunLoading, AnOpenEmptyActionTakesOneTappedShellInThePort) {
  ShotgunRig t;
  t.foldedEmpty();
  t.pumpBack();
  ASSERT_TRUE(t.g().portOpen);
  // Two quick taps: the first claims the empty port, the second finds it taken and the tube shut off.
  t.tapShell(0);
  t.advance(16);
  t.tapShell(1);
  t.advance(1000);
  EXPECT_EQ(t.g().shellsInTube, 0);
  EXPECT_EQ(t.g().shellArray.size(), 1u);
  EXPECT_TRUE(t.g().stockShells[1]->visible);
  EXPECT_TRUE(t.g().shellInPort);
  EXPECT_EQ(t.g().permanentShell->alpha, 1);
  EXPECT_DOUBLE_EQ(t.g().permanentShell->y, t.g().permShellInElevatorY);
  t.pumpForward();
  EXPECT_TRUE(t.g().shellIsHorizontal);
  // With 4 in the tube and the port shut, taps do nothing.
  for (int i = 1; i < 5; ++i) {
    t.tapShell(i);
    t.advance(1200);
  }
  EXPECT_EQ(t.g().shellsInTube, 4);
  t.clear();
  t.tapShell(4);  // all five are in: nothing left to tap
  EXPECT_EQ(t.timesOf("Shotty_ShellLoadTube").size(), 0u);
}

TEST(ShotgunShot, FiresWithItsRecoilFlashAndTorchAndSpentShellFliesWithSmoke) {
  ShotgunRig t;
  t.g().enableCameraFlash = true;
  t.g().simulateSmokeEffects = true;
  t.loadedFolded();
  const double width = t.gun->width();
  t.tapOn(*t.g().hitzone_Trigger, 5);
  EXPECT_EQ(t.sounds(), std::vector<std::string>{"Shotty_Fire"});
  // The kick, sampled every frame: out to width / 26 and -2 degrees, then home.
  double leastX = t.gun->x, leastRotation = 0;
  bool flashAt50 = false, flashAt100 = true;
  for (int ms = 0; ms < 400; ms += 10) {
    t.advance(10);
    leastX = std::min(leastX, t.gun->x);
    leastRotation = std::min(leastRotation, t.gun->rotation());
    if (ms + 10 == 50) flashAt50 = t.g().mc_FireBurst->visible;
    if (ms + 10 == 100) flashAt100 = t.g().mc_FireBurst->visible;
  }
  EXPECT_NEAR(leastX, 506 - width / 26, 1e-6);
  EXPECT_NEAR(leastRotation, -2, 1e-9);
  EXPECT_NEAR(t.gun->x, 506, 1e-9);
  EXPECT_TRUE(flashAt50);
  EXPECT_FALSE(flashAt100);
  ASSERT_EQ(t.doc->torchSteps(), (std::vector<std::string>{"on", "off"}));
  EXPECT_NEAR(t.doc->torch[1].ms - t.doc->torch[0].ms, 75, 17);
  EXPECT_TRUE(t.g().gunHasFired);
  EXPECT_EQ(shown(t, "muzzleSmoke_PuffRight"), 1);

  // Pumped back: the spent shell flies with its tail, and the port puffs at its place.
  t.grabPump();
  t.slidePumpTo(t.g().actionOpenX);
  EXPECT_EQ(t.timesOf("Shotty_ShellEject").size(), 1u);
  EXPECT_EQ(t.g().permanentShell->alpha, 1);  // the next one is lifted at once
  EXPECT_FALSE(t.g().gunHasFired);
  EXPECT_GE(shown(t, "bullet_Smoke_Dot"), 1);
  std::shared_ptr<MovieClip> puff;
  for (const auto& c : t.gun->children())
    if (auto mc = std::dynamic_pointer_cast<MovieClip>(c); mc && mc->symbol() && mc->symbol()->name == "m4_SmokeEffect")
      puff = mc;
  ASSERT_TRUE(puff);
  EXPECT_DOUBLE_EQ(puff->x, -559);
  EXPECT_DOUBLE_EQ(puff->y, -68);
  t.liftPump();
  t.advance(1000);
  EXPECT_EQ(t.timesOf("TwelveGA_Shell_Bounce_01").size() + t.timesOf("TwelveGA_Shell_Bounce_02").size() +
                t.timesOf("TwelveGA_Shell_Bounce_03").size(),
            1u);
  EXPECT_EQ(shown(t, "m4_SmokeEffect"), 0);
  EXPECT_EQ(shown(t, "bullet_Smoke_Dot"), 0);
}

// The top of the throw for the draws (top x, spin, top height), as the shell
// stands when its rise ends.
struct ThrowCase {
  double rx, rs, ry;
  double topX, topY;
};

TEST(ShotgunShot, TheThrowReachesItsTopWithinTheHandRackedRanges) {
  for (const ThrowCase& c : {ThrowCase{0, 0, 0, -383, -950}, ThrowCase{0.999, 0.5, 0.999, 258.4, -621.3},
                             ThrowCase{0.5, 0.999, 0.5, -62, -785.5}}) {
    SCOPED_TRACE(testing::Message() << "draws " << c.rx << ", " << c.ry);
    ShotgunRig t;
    t.loadedFolded();
    t.random.push({c.rx, c.rs, c.ry});
    t.grabPump();
    t.slidePumpTo(t.g().actionOpenX, 3, 1);
    std::shared_ptr<MovieClip> thrown;
    for (const auto& k : t.gun->children())
      if (auto mc = std::dynamic_pointer_cast<MovieClip>(k);
          mc && mc->symbol() && mc->symbol()->name == "shottypumpProfileShell" && mc != t.g().permanentShell)
        thrown = mc;
    ASSERT_TRUE(thrown);
    double rise = c.topY / -950 * 0.2;
    // The rise ends on the tick at or after its time; the fall then starts from the top.
    t.h.advanceTo(t.now() - 16 + rise * 1000 + 1);
    EXPECT_NEAR(thrown->y, c.topY, 25);
    EXPECT_NEAR(thrown->x, c.topX, 25);
    // No smoke from a live shell racked out.
    EXPECT_EQ(shown(t, "bullet_Smoke_Dot"), 0);
    t.liftPump();
  }
}

TEST(ShotgunShot, DryFireAndTheTriggerOnSafe) {
  struct Case {
    const char* what;
    bool safety;
    std::function<void(ShotgunRig&)> pose;
    double triggerAfter50;  // the trigger's rotation 50 ms after the touch
  };
  const std::vector<Case> cases = {
      {"an empty chamber, safety on", true, [](ShotgunRig& t) { t.foldedEmpty(); }, 0},
      {"an empty chamber, safety off", false, [](ShotgunRig& t) { t.foldedEmpty(); }, 1},
      {"a spent shell", false,
       [](ShotgunRig& t) {
         t.loadedFolded();
         t.trigger();
         t.advance(500);
       },
       1},
      {"the port open", false,
       [](ShotgunRig& t) {
         t.loadedFolded();
         t.pumpBack();
       },
       1},
      {"a shell fading in", false,
       [](ShotgunRig& t) {
         t.g().prepShellForUA();
         t.advance(100);
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShotgunRig t;
    c.pose(t);
    if (!c.safety) t.safetyOff();
    t.clear();
    double rest = t.g().triggerOriginalRot;
    double before = t.g().shottypump_Trigger->rotation();
    t.tapOn(*t.g().hitzone_Trigger, 5);
    t.advance(50);
    EXPECT_EQ(t.sounds(), std::vector<std::string>{"Shotty_DryFire"});
    if (c.triggerAfter50 == 0) {
      EXPECT_EQ(t.g().shottypump_Trigger->rotation(), before);
    } else {
      EXPECT_GT(t.g().shottypump_Trigger->rotation(), before + 1);
      t.advance(200);
      EXPECT_NEAR(t.g().shottypump_Trigger->rotation(), rest, 1e-9);
    }
  }
}

// Where the pump is let go, and what follows.
struct LetGoCase {
  const char* what;
  double at;            // pump x when the finger lifts
  bool lockOption;
  double endsAt;        // pump x 300 ms later: C closed, O open
  bool portOpen;
  bool locked;
};

TEST(ShotgunPump, LetGoSnapsByWhereThePumpIs) {
  ShotgunRig probe;
  const double c = probe.g().actionClosedX, o = probe.g().actionOpenX, half = probe.g().actionHalfWayPoint;
  const std::vector<LetGoCase> cases = {
      {"in the front half, lock option on: shut and locked", half + 40, true, c, false, true},
      {"in the rear half: open", half - 40, false, o, true, false},
      {"between 568 and closed, lock option on: shut, not locked", 580, true, c, false, false},
      {"fully closed after a stroke, lock option on: locked", c, true, c, false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ShotgunRig t;
    t.g().simulateActionRelease = k.lockOption;
    t.grabPump();
    t.slidePumpTo(half);  // through the middle zone, arming the lock
    t.slidePumpTo(k.at);
    t.liftPump();
    t.advance(300);
    EXPECT_DOUBLE_EQ(t.pumpX(), k.endsAt);
    EXPECT_EQ(t.g().portOpen, k.portOpen);
    EXPECT_EQ(t.g().actionReleaseEngaged, k.locked);
    EXPECT_FALSE(t.g().pumpTimer->running());
    EXPECT_DOUBLE_EQ(t.g().shottypump_EjectorDoor->x, k.portOpen ? t.g().ejectorOpenX : t.g().ejectorClosedX);
  }
}

TEST(ShotgunPump, LetGoInTheRearHalfThrowsTheChamberedShellAtOnce) {
  ShotgunRig t;
  t.loadedFolded();
  t.grabPump();
  t.slidePumpTo(t.g().actionHalfWayPoint - 30);
  EXPECT_TRUE(t.g().shellIsHorizontal);
  t.liftPump();
  EXPECT_FALSE(t.g().shellIsHorizontal);
  EXPECT_EQ(t.timesOf("Shotty_ShellEject").size(), 1u);
  EXPECT_EQ(t.visibleStockShells(), 2);  // the live shell is back on the stock
  t.advance(400);
  EXPECT_EQ(t.g().shellsInTube, 2);  // the snap reached the open end and lifted the next
}

TEST(ShotgunPump, SlideSoundsAtEachEndOncePerPassThroughTheMiddle) {
  ShotgunRig t;
  t.grabPump();
  t.slidePumpTo(t.g().actionOpenX);
  t.slidePumpTo(t.g().actionOpenX + 10);
  t.slidePumpTo(t.g().actionClosedX);
  t.liftPump();
  t.advance(100);
  EXPECT_EQ(t.sounds(), (std::vector<std::string>{"Shotty_TouchSlide", "Shotty_ActionOpen", "Shotty_ActionClose"}));
}

TEST(ShotgunPump, LockHoldsThePumpUntilAShotOrTheReleaseAndDryFireKeepsIt) {
  ShotgunRig t;
  t.g().simulateActionRelease = true;
  t.loadedFolded();
  ASSERT_TRUE(t.g().actionReleaseEngaged);
  EXPECT_NEAR(t.g().shottypump_ActionRelease->rotation(), 0, 1e-9);
  // Locked: a touch on the pump only sounds.
  t.clear();
  t.pumpTo(t.g().actionOpenX);
  EXPECT_DOUBLE_EQ(t.pumpX(), t.g().actionClosedX);
  EXPECT_EQ(t.sounds(), std::vector<std::string>{"Shotty_TouchSlide"});
  // A shot frees it; after racking, the closed pump locks again.
  t.trigger();
  EXPECT_FALSE(t.g().actionReleaseEngaged);
  t.rack();
  EXPECT_TRUE(t.g().actionReleaseEngaged);
  // The release lever frees it; a dry fire does not.
  t.clear();
  t.tapOn(*t.g().hitzone_ActionRelease);
  EXPECT_EQ(t.sounds(), std::vector<std::string>{"Shotty_ActionSwitch"});
  EXPECT_FALSE(t.g().actionReleaseEngaged);
  t.tapOn(*t.g().hitzone_ActionRelease);
  EXPECT_EQ(t.sounds().size(), 1u);  // free: the lever does nothing
}

TEST(ShotgunPump, ADryFireOnALockedEmptyActionKeepsItLocked) {
  ShotgunRig t;
  t.g().simulateActionRelease = true;
  t.foldedEmpty();
  t.safetyOff();
  t.rack();
  ASSERT_TRUE(t.g().actionReleaseEngaged);
  t.trigger();
  EXPECT_EQ(t.sounds(), (std::vector<std::string>{"Shotty_TouchSlide", "Shotty_ActionOpen", "Shotty_TouchSlide",
                                                  "Shotty_ActionClose", "Shotty_DryFire"}));
  EXPECT_TRUE(t.g().actionReleaseEngaged);
}

TEST(ShotgunPump, AShakeOpensAndTheNextClosesAndNothingWithTheOptionOff) {
  for (bool option : {true, false}) {
    SCOPED_TRACE(option ? "accelerometer option on" : "off");
    ShotgunRig t;
    t.g().enableAccelerometer = option;
    const double c = t.g().actionClosedX, o = t.g().actionOpenX;
    t.accel->setReading(1.5, 0, 0);
    t.advance(60);
    t.accel->setReading(0, 0, 0);
    t.advance(150);
    EXPECT_DOUBLE_EQ(t.pumpX(), option ? o : c);
    EXPECT_EQ(t.g().portOpen, option);
    t.advance(200);
    t.accel->setReading(-1.5, 0, 0);
    t.advance(60);
    t.accel->setReading(0, 0, 0);
    t.advance(350);
    EXPECT_DOUBLE_EQ(t.pumpX(), c);
    EXPECT_FALSE(t.g().pumpTimer->running());
  }
}

TEST(ShotgunPump, AShakeOfOneGMovesNothing) {
  ShotgunRig t;
  t.g().enableAccelerometer = true;
  t.accel->setReading(1.2, 0, 0);
  t.advance(500);
  EXPECT_DOUBLE_EQ(t.pumpX(), t.g().actionClosedX);
}

TEST(ShotgunHeld, APumpHeldWhenTheMenuOpensIsLetGoAsOnALift) {
  ShotgunRig t;
  t.loadedFolded();
  t.grabPump();
  t.slidePumpTo(t.g().actionHalfWayPoint - 30);
  t.g().releaseHeldControls();
  EXPECT_EQ(t.timesOf("Shotty_ShellEject").size(), 1u);
  t.advance(300);
  EXPECT_DOUBLE_EQ(t.pumpX(), t.g().actionOpenX);
  // The finger moving and lifting later moves nothing.
  auto p = *t.h.stage().touchPosition(3);
  t.h.touchMove(3, p.x + 200, p.y);
  t.h.touchUp(3, p.x + 200, p.y);
  t.advance(300);
  EXPECT_DOUBLE_EQ(t.pumpX(), t.g().actionOpenX);
}

TEST(ShotgunStatus, FactsFollowTheMechanism) {
  ShotgunRig t;
  t.loadedFolded();
  auto f = t.g().statusFacts().shotgun;
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->safetyOn);
  EXPECT_TRUE(f->chambered());
  EXPECT_EQ(f->shellsInTube, 3);
  EXPECT_EQ(f->stockShellsInGun, 4);
  EXPECT_TRUE(f->stockIsFolded);
  t.trigger();
  EXPECT_FALSE(t.g().statusFacts().shotgun->chambered());
}

TEST(ShotgunCleanup, LeavesNothingWhetherOrNotItsPartsAreStillAttached) {
  for (bool detached : {false, true}) {
    SCOPED_TRACE(detached ? "parts removed first" : "parts in place");
    ShotgunRig t;
    t.g().simulateSmokeEffects = true;
    t.g().enableAccelerometer = true;
    t.loadedFolded();
    t.trigger();
    t.grabPump();
    t.slidePumpTo(t.g().actionHalfWayPoint);
    std::vector<std::shared_ptr<platform::DisplayObject>> parts(t.gun->children().begin(), t.gun->children().end());
    if (detached) t.gun->removeChildren();
    t.g().killAllEventMonitorsShotty();
    t.g().killAllEventMonitorsShotty();
    EXPECT_EQ(t.h.runtime().tweens.countOf(t.gun->owner()), 0u);
    EXPECT_EQ(t.gun->listenerCount(), 0u);
    for (const auto& p : parts) EXPECT_EQ(p->listenerCount(), 0u) << p->name;
    for (const auto& s : t.g().stockShells) EXPECT_EQ(s->listenerCount(), 0u);
    EXPECT_FALSE(t.g().pumpTimer->running());
    t.clear();
    t.liftPump();
    t.accel->setReading(2, 0, 0);
    t.advance(2000);
    EXPECT_EQ(t.sounds(), std::vector<std::string>{});
  }
}

TEST(ShotgunDrawing, TheMonitorsNumbersAreCheckedWhenTheClipIsMade) {
  // Each case moves one number of the drawing: the first `from` after `part`.
  struct Case {
    const char* what;
    std::string part, from, to;
  };
  const std::vector<Case> cases = {
      {"the closed pump beyond 603", R"("name": "shottypump_Action")", R"("x": 595)", R"("x": 610)"},
      {"the guide off the pump's x - 750", R"("name": "shottypump_ShellGuide")", R"("x": -155)", R"("x": -150)"},
      {"the chamber line below the tube", R"("name": "permanentShell")", R"("y": -140)", R"("y": -80)"},
      {"a port door the travel does not open", R"("shottypump_Door": {)", "304", "250"},
  };
  {
    platform::Harness h(platform::HarnessOptions{.loadAssets = false});
    registerSpecialClips(h.runtime().classes);
    auto sources = weaponSymbolSources();
    ASSERT_TRUE(platform::loadSymbolSources(sources, h.runtime().symbols, &h.runtime().classes).ok());
    EXPECT_NE(h.runtime().classes.create(ShottypumpShottyAll::kClassName), nullptr) << "the drawing as it stands";
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Harness h(platform::HarnessOptions{.loadAssets = false});
    registerSpecialClips(h.runtime().classes);
    auto sources = weaponSymbolSources();
    auto& text = weaponSourceText(sources, "weapons_shotgun.json");
    auto part = text.find(c.part);
    ASSERT_NE(part, std::string::npos);
    auto at = text.find(c.from, part);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    auto r = platform::loadSymbolSources(sources, h.runtime().symbols, &h.runtime().classes);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(h.runtime().classes.create(ShottypumpShottyAll::kClassName), nullptr);
    EXPECT_TRUE(h.logged("shottypump_ShottyAll: the drawing")) << "the refusal is logged";
  }
}

TEST(ShotgunDrawing, EverySoundItNamesExists) {
  ShotgunRig t;
  EXPECT_NO_THROW(t.h.services().sounds.validate(shottypump_sounds::all()));
}

// The row's touch areas at both zooms of its screen, in both hands, with the
// stock folded as the screen opens and unfolded.
TEST(ShotgunDrawing, EveryControlTakesAFingertipWhereItIsDrawn) {
  for (bool folded : {true, false}) {
    SCOPED_TRACE(folded ? "stock folded" : "stock unfolded");
    ShotgunRig t;
    if (folded) t.foldedEmpty();
    const auto& row = *weaponRow(ShottypumpShottyAll::kClassName);
    EXPECT_EQ(fingertipFaults(t.h, *t.gun, row, {"tight", 506, 400, 2558.4}), std::vector<std::string>{});
    // Wide, the five shells side by side on the stock are narrower than a
    // fingertip; every other control takes one.
    for (const auto& fault : fingertipFaults(t.h, *t.gun, row, {"wide", 650.5, 328.5, 1560}))
      EXPECT_NE(fault.find("shottypump_ShellStock0"), std::string::npos) << fault;
  }
}

// Pictures of the shotgun folded and loaded, with a spent shell in the air,
// and unfolded, written where TARVELS_SCREENSHOT_DIR points.
TEST(ShotgunDrawing, Pictures) {
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  ShotgunRig t;
  render::Renderer renderer;
  auto shot = [&](const std::string& what) {
    auto picture = renderer.renderStage(t.h.stage(), 1);
    EXPECT_GT(renderer.stats().objects, 20) << what;
    if (dir) picture.writePng(std::string(dir) + "/shotgun_" + what + ".png");
  };
  t.g().simulateSmokeEffects = true;
  t.loadedFolded();
  shot("loaded");
  t.trigger();
  t.grabPump();
  t.slidePumpTo(t.g().actionOpenX);
  t.advance(60);
  shot("shell_in_the_air");
  t.liftPump();
  t.advance(1500);
  t.tapOn(*t.g().shottypump_StockKnob);
  t.advance(1000);
  shot("unfolding");
  t.advance(1500);
  shot("unfolded");
}

}  // namespace
}  // namespace tarvels::weapons::test

