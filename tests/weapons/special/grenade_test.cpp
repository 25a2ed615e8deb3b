// The hand grenade worked by touch: spoon, pin, arming, the countdown, the
// blast with its torch, the reset and the cleanup.
#include <gtest/gtest.h>

#include "render/renderer.hpp"
#include "special_controls.hpp"
#include "tests/weapons/support/clip_rig.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/special/grenade_all.hpp"
#include "weapons/special/grenade_sounds.hpp"
#include "weapons/special/register_special.hpp"

namespace tarvels::weapons::test {
namespace {

// The grenade where its screen puts it (tight zoom), worked by fingers:
// finger 1 on the spoon, finger 2 on the pin.
struct GrenadeRig : ClipRig<GrenadeAll, GrenadeRig> {
  // Width is set first and scaleX is then copied into scaleY, so the drawing keeps its proportions
  // at any width. clear() comes last, so that each test starts with records that hold nothing from
  // the set-up.
  GrenadeRig() : ClipRig(registerSpecialClips, "stage_grenade", false) {
    gun->setUp();
    gun->setWidth(4107.4);
    gun->scaleY = gun->scaleX;
    place(515, 314);
    clear();
  }
  GrenadeAll& g() { return *gun; }
  // The finger goes down and stays down; the 600 ms wait lets the spoon finish its turn before the
  // next step. A test that uses another id must pass the same id to letGoOfSpoon, or the lift
  // belongs to a finger that holds nothing.
  void squeeze(int id = 1) {
    auto c = centre(*gun->grenade_Spoon);
    h.touchDown(id, c.x, c.y);
    advance(600);
  }
  void letGoOfSpoon(int id = 1) {
    // The centre is worked out again here, because the squeezed spoon no longer stands where the
    // finger first met it. The lift has to fall on the spoon to arm the grenade, as the case of a
    // finger slid off it shows.
    auto c = centre(*gun->grenade_Spoon);
    h.touchUp(id, c.x, c.y);
  }
  // A whole tap by a second finger, so the spoon stays held meanwhile. It works as a toggle: a
  // first touch pulls the pin and another pushes it back.
  void touchPin(int id = 2) {
    tapOn(*gun->grenade_Pin, id);
    advance(300);
  }
  // Spoon held, pin pulled, spoon let go: armed.
  void arm() {
    squeeze();
    touchPin();
    letGoOfSpoon();
  }
  std::string count() const { return gun->grenade_Countdown->text(); }
  // The sounds started from ms on, each with its time since then.
  std::vector<std::pair<std::string, double>> soundsSince(double ms) {
    std::vector<std::pair<std::string, double>> v;
    for (const auto& [name, at] : timedSounds())
      if (at >= ms) v.push_back({name, at - ms});
    return v;
  }
};

// The blast falls on the tick that shows 0, so a fuse of 5 blows at 5000 ms. A fuse of 0 or less
// is shown as 0 and still waits for one tick: -3 gives "0", "0" and a blast at 1000 ms, the same
// time as a fuse of 1.
TEST(GrenadeArming, FuseCountsDownShowingEachSecondAndBlowsOnTime) {
  struct Case {
    int fuse;
    std::vector<std::string> shown;  // at arming, then at each tick
    double blastAfter;               // ms from the spoon's release
  };
  for (const Case& c : {Case{5, {"5", "4", "3", "2", "1", "0"}, 5000}, Case{1, {"1", "0"}, 1000},
                        Case{0, {"0", "0"}, 1000}, Case{-3, {"0", "0"}, 1000}}) {
    SCOPED_TRACE(testing::Message() << "fuse " << c.fuse);
    GrenadeRig t;
    // Set after the rig has run the gun's setUp, so the test also needs the gun to read the fuse
    // later than that.
    t.doc->fuse = c.fuse;
    t.squeeze();
    t.touchPin();
    // Drops the sounds of the squeeze and the pin, which leaves the lists below counting from the
    // spoon's release.
    t.clear();
    const double armedAt = t.now();
    t.letGoOfSpoon();
    std::vector<std::string> shown{t.count()};
    EXPECT_TRUE(t.g().timerIsActive);
    EXPECT_TRUE(t.g().greanade_CountContainer->visible);
    EXPECT_FALSE(t.g().grenade_Pin->hasMask());
    for (std::size_t i = 1; i < c.shown.size(); ++i) {
      // Each sample is taken 1 ms past a tick, so that the tick has run: the third text of a fuse
      // of 5 is read at 2001 ms and must be "3".
      t.h.advanceTo(armedAt + 1000.0 * static_cast<double>(i) + 1);
      shown.push_back(t.count());
    }
    EXPECT_EQ(shown, c.shown);
    // Three more seconds would bring out a second blast or a tick too many; both are counted
    // below.
    t.advance(3000);
    auto blast = t.timesOf(grenade_sounds::explosionSound);
    ASSERT_EQ(blast.size(), 1u);
    EXPECT_NEAR(blast[0] - armedAt, c.blastAfter, 1);
    EXPECT_EQ(t.count(), "0");
    EXPECT_TRUE(t.g().grenade_Explosion->visible);
    EXPECT_TRUE(t.g().timerIsActive);  // until a reset
    // The tick of the last second is cut: channel 1 stops just before the blast.
    bool stoppedBeforeBlast = false;
    // A stop counts when it has the counter's name and the very time of the blast. The recorder's
    // time is divided by 1000 to bring it to the milliseconds of blast[0].
    for (const auto& e : t.h.audio().entriesOf(platform::RecorderBackend::Entry::Kind::Stop))
      stoppedBeforeBlast |= e.name == grenade_sounds::counter && static_cast<double>(e.time) / 1000.0 == blast[0];
    EXPECT_TRUE(stoppedBeforeBlast);
    // One counter sound at arming and one at each tick, the last included: a fuse of 5 gives six,
    // as many as the texts shown.
    EXPECT_EQ(t.timesOf(grenade_sounds::counter).size(), c.shown.size());
  }
}

TEST(GrenadeArming, SpoonAndPinByTheirStates) {
  struct Case {
    const char* what;
    std::function<void(GrenadeRig&)> work;
    bool spoonDown, pinPulled, armed;
    std::vector<std::string> sounds;
  };
  const std::vector<Case> cases = {
      {"spoon squeezed and let go with the pin in",
       [](GrenadeRig& t) {
         t.squeeze();
         t.letGoOfSpoon();
       },
       false, false, false, {"grenade_HandleRotate", "grenade_HandleRotate"}},
      {"a finger slid off the spoon before lifting",
       [](GrenadeRig& t) {
         t.squeeze();
         t.touchPin();
         // The finger leaves the spoon before it lifts, so the lift happens elsewhere: the spoon
         // stays down, the pin stays out and no countdown begins.
         t.h.touchMove(1, 1000, 590);
         t.h.touchUp(1, 1000, 590);
       },
       true, true, false, {"grenade_HandleRotate", "grenade_PinPull"}},
      {"the pin touched with the spoon free", [](GrenadeRig& t) { t.touchPin(); }, false, false, false, {}},
      {"the pin pulled and pushed back",
       [](GrenadeRig& t) {
         t.squeeze();
         t.touchPin();
         t.touchPin();
       },
       true, false, false, {"grenade_HandleRotate", "grenade_PinPull", "grenade_PinPull"}},
      {"a finger sliding onto the pin pulls it",
       [](GrenadeRig& t) {
         t.squeeze();
         auto c = centre(*t.g().grenade_Pin);
         // The touch starts 200 to the side of the pin and is then moved onto it, so the pin must
         // answer to a finger arriving as well as to one put down on it.
         t.h.touchDown(2, c.x + 200, c.y);
         t.h.touchMove(2, c.x, c.y);
         t.advance(300);
       },
       true, true, false, {"grenade_HandleRotate", "grenade_PinPull"}},
      {"armed", [](GrenadeRig& t) { t.arm(); }, true, true, true,
       {"grenade_HandleRotate", "grenade_PinPull", "grenade_Counter", "grenade_MetalPop", "grenade_SpoonPop"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GrenadeRig t;
    c.work(t);
    // Long enough for the sounds of the release, yet far short of the first tick at 1000 ms, which
    // would add a second grenade_Counter to the armed case.
    t.advance(50);
    EXPECT_EQ(t.g().spoonDown, c.spoonDown);
    EXPECT_EQ(t.g().pinPulled, c.pinPulled);
    EXPECT_EQ(t.g().timerIsActive, c.armed);
    EXPECT_EQ(t.sounds(), c.sounds);
  }
}

TEST(GrenadeArming, TheFlyingSpoonAndPinTakeNoTouchesSoOneCountdownRuns) {
  GrenadeRig t;
  t.arm();
  t.advance(200);
  // The spoon is still in flight: touched and let go, it arms nothing again.
  t.clear();
  const double at = t.now();
  t.tapOn(*t.g().grenade_Spoon, 3);
  t.tapOn(*t.g().grenade_Pin, 4);
  t.advance(5000);
  EXPECT_EQ(t.timesOf(grenade_sounds::explosionSound).size(), 1u);
  // Arming was 200 ms before the clear, so the ticks at 1 to 5 s are still to come: five sounds,
  // and the blast about 4800 ms after the taps. A countdown started again by those taps would blow
  // later than the 5000 ms allowed below.
  EXPECT_EQ(t.timesOf(grenade_sounds::counter).size(), 5u);
  EXPECT_EQ(t.timesOf(grenade_sounds::handleRotate).size(), 0u);
  EXPECT_LT(t.timesOf(grenade_sounds::explosionSound)[0] - at, 5000);
  EXPECT_FALSE(t.g().grenade_Spoon->visible);
  EXPECT_FALSE(t.g().grenade_Pin->visible);
}

TEST(GrenadeBlast, TorchIsLitForHalfASecondAndTheRestartRestoresTheGrenade) {
  GrenadeRig t;
  t.g().enableCameraFlash = true;
  t.arm();
  // The blast comes at 5000 ms and the torch burns for 500, which leaves 100 ms to spare.
  t.advance(5600);
  ASSERT_EQ(t.doc->torchSteps(), (std::vector<std::string>{"on", "off"}));
  EXPECT_NEAR(t.doc->torch[1].ms - t.doc->torch[0].ms, 500, 17);
  // The restart takes touches as soon as it is shown, before it has faded in.
  EXPECT_TRUE(t.g().grenade_Restart->visible);
  EXPECT_LT(t.g().grenade_Restart->alpha, 1);
  t.clear();
  t.tapOn(*t.g().grenade_Restart);
  EXPECT_FALSE(t.g().grenade_Explosion->visible);
  EXPECT_EQ(t.sounds(), std::vector<std::string>{"grenade_Reverse"});
  t.advance(520);
  EXPECT_FALSE(t.g().timerIsActive);
  EXPECT_FALSE(t.g().spoonDown);
  EXPECT_TRUE(t.g().grenade_Pin->hasMask());
  EXPECT_EQ(t.g().grenade_Body->alpha, 1);
  EXPECT_EQ(t.g().grenade_Spoon->alpha, 1);
  EXPECT_DOUBLE_EQ(t.g().grenade_Spoon->x, t.g().spoonStartingX);
  EXPECT_NEAR(t.g().grenade_Spoon->rotation(), GrenadeAll::kSpoonRest, 1e-9);
  EXPECT_DOUBLE_EQ(t.g().grenade_Pin->y, t.g().pinStartingY);
  EXPECT_FALSE(t.g().grenade_Restart->visible);
  // The tap came while the restart was still fading in. Two seconds later its alpha must be 0, so
  // no rest of that fade may bring it back.
  t.advance(2000);
  EXPECT_EQ(t.g().grenade_Restart->alpha, 0);
  // And it can be set off again.
  t.clear();
  t.arm();
  t.advance(5100);
  EXPECT_EQ(t.timesOf(grenade_sounds::explosionSound).size(), 1u);
}

// Whatever ends a running countdown ends it at once: no tick, blast or torch call after.
TEST(GrenadeBlast, ResetAndCleanupMidCountLeaveNothingToCome) {
  struct Case {
    const char* what;
    std::function<void(GrenadeRig&)> stop;
    std::vector<std::string> sounds;
  };
  const std::vector<Case> cases = {
      {"reset", [](GrenadeRig& t) { t.g().resetSpoonAndPin(); }, {"grenade_Reverse"}},
      {"cleanup", [](GrenadeRig& t) { t.g().killAllEventMonitorsGrenade(); }, {}},
      {"cleanup twice",
       [](GrenadeRig& t) {
         t.g().killAllEventMonitorsGrenade();
         t.g().killAllEventMonitorsGrenade();
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GrenadeRig t;
    t.g().enableCameraFlash = true;
    t.arm();
    t.advance(2500);
    t.clear();
    c.stop(t);
    // After 2500 ms two ticks have run, 5 to 4 to 3. Cleanup leaves the 3 standing, while a reset
    // writes the full fuse back. The std::string makes this a comparison of text, not of pointers.
    EXPECT_EQ(t.count(), c.what == std::string("reset") ? "5" : "3");
    t.advance(8000);
    EXPECT_EQ(t.sounds(), c.sounds);
    EXPECT_TRUE(t.doc->torch.empty());
    EXPECT_FALSE(t.g().countdownTimer->running());
    // A reset leaves the grenade ready for use, so its listeners stay; the checks for no tweens
    // and no listeners hold for cleanup alone.
    if (c.what != std::string("reset")) {
      EXPECT_EQ(t.h.runtime().tweens.countOf(t.gun->owner()), 0u);
      for (auto* p : {t.g().grenade_Spoon.get(), t.g().grenade_Pin.get(), t.g().grenade_Restart.get()})
        EXPECT_EQ(p->listenerCount(), 0u) << p->name;
    }
  }
}

TEST(GrenadeBlast, AResetOrCleanupWhileTheTorchIsLitPutsItOutAtOnce) {
  for (bool cleanup : {false, true}) {
    SCOPED_TRACE(cleanup ? "cleanup" : "reset");
    GrenadeRig t;
    t.g().enableCameraFlash = true;
    t.arm();
    t.advance(5000 + 200);
    ASSERT_EQ(t.doc->torchSteps(), std::vector<std::string>{"on"});
    const double at = t.now();
    if (cleanup) t.g().killAllEventMonitorsGrenade();
    else t.g().resetSpoonAndPin();
    ASSERT_EQ(t.doc->torchSteps(), (std::vector<std::string>{"on", "off"}));
    // Equal times mean that the torch goes off inside the call itself, not on a later frame.
    EXPECT_EQ(t.doc->torch[1].ms, at);
    // Runs past the moment, 300 ms on, at which the torch would have gone off by itself; two
    // entries show that no second "off" follows.
    t.advance(1000);
    EXPECT_EQ(t.doc->torch.size(), 2u);
  }
}

TEST(GrenadeHeld, ASpoonHeldWhenTheMenuOpensStaysSqueezedAndItsLiftArmsNothing) {
  GrenadeRig t;
  t.squeeze();
  t.touchPin();
  // The finger is still down here. Its hold is given up without moving the spoon, so the lift that
  // follows is no longer a release.
  t.g().releaseHeldControls();
  t.clear();
  t.letGoOfSpoon();
  t.advance(6000);
  EXPECT_TRUE(t.g().spoonDown);
  EXPECT_TRUE(t.g().pinPulled);
  EXPECT_FALSE(t.g().timerIsActive);
  EXPECT_EQ(t.sounds(), std::vector<std::string>{});
  // A new squeeze and lift works as ever.
  t.squeeze(3);
  t.letGoOfSpoon(3);
  EXPECT_TRUE(t.g().timerIsActive);
}

TEST(GrenadeStatus, FactsFollowSpoonPinAndCount) {
  GrenadeRig t;
  t.squeeze();
  t.touchPin();
  auto f = *t.g().statusFacts().grenade;
  EXPECT_TRUE(f.spoonDown);
  EXPECT_TRUE(f.pinPulled);
  EXPECT_FALSE(f.timerIsActive);
  t.letGoOfSpoon();
  t.advance(1100);
  // f is a copy of the facts, so it has to be fetched again. At 1100 ms one tick has passed and 5
  // seconds have become 4.
  f = *t.g().statusFacts().grenade;
  EXPECT_TRUE(f.timerIsActive);
  EXPECT_EQ(f.secondsLeft, 4);
}

TEST(GrenadeDrawing, EverySoundItNamesExists) {
  GrenadeRig t;
  EXPECT_NO_THROW(t.h.services().sounds.validate(grenade_sounds::all()));
}

// The grenade is never mirrored: one hand's layout at either zoom.
TEST(GrenadeDrawing, SpoonAndPinTakeAFingertipWhereTheyAreDrawn) {
  GrenadeRig t;
  const auto& row = *weaponRow(GrenadeAll::kClassName);
  for (const Zoom& z : {Zoom{"tight", 515, 314, 4107.4}, Zoom{"wide", 531, 304, 2626.3}})
    EXPECT_EQ(fingertipFaults(t.h, *t.gun, row, z, false), std::vector<std::string>{}) << z.name;
}

// Pictures of the grenade at rest, armed and at the blast, written where
// TARVELS_SCREENSHOT_DIR points.
TEST(GrenadeDrawing, Pictures) {
  // Without the variable this is null: the pictures are still drawn and their objects counted, but
  // nothing is written.
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  GrenadeRig t;
  render::Renderer renderer;
  auto shot = [&](const std::string& what) {
    auto picture = renderer.renderStage(t.h.stage(), 1);
    EXPECT_GT(renderer.stats().objects, 5) << what;
    if (dir) picture.writePng(std::string(dir) + "/grenade_" + what + ".png");
  };
  shot("rest");
  t.squeeze();
  t.touchPin();
  shot("pin_out");
  t.letGoOfSpoon();
  t.advance(1500);
  shot("armed");
  // With the 1500 ms before it this makes 5100 ms from the release, 100 ms into the blast.
  t.advance(3600);
  shot("blast");
  t.advance(2000);
  shot("restart");
}

}  // namespace
}  // namespace tarvels::weapons::test
