// The tutorial SMG puppet: its own mechanism until a step switches it off.
#include <cstdlib>

#include <gtest/gtest.h>

#include "render/renderer.hpp"

#include "tests/weapons/support/weapon_rig.hpp"
#include "weapons/smg/register_smg.hpp"
#include "weapons/smg/smg_puppet.hpp"

namespace tarvels::weapons::test {
namespace {

using P = SMGPuppet;

// Drives the tutorial SMG puppet on a headless stage by simulated touches and a virtual clock,
// then checks part positions, ammunition, sounds and timers. The rig builds a ready puppet, and
// its helpers stack: a burst needs a readied weapon, which in turn needs a reload, a selector tap
// and a rack. Touches act at once, while motion shows only after time is advanced, so the tests
// put a wait between a gesture and its result. Each test, and each row of a table, builds its own
// rig, so no ammunition or sound carries over. The last tests cover cleanup and optional pictures.
struct PuppetRig {
  platform::Harness h;
  std::shared_ptr<SMGPuppet> puppet;
  PuppetRig() {
    // The clips must be registered before the puppet can be created by class name below.
    registerSmgClips(h.runtime().classes);
    loadWeaponAssets(h);
    puppet = std::dynamic_pointer_cast<SMGPuppet>(h.runtime().classes.create(P::kClassName));
    h.stage().addChild(puppet);
    // At a quarter scale, a drag of 100 puppet units covers 25 on the stage; on() does this
    // conversion for the touch helpers.
    puppet->scaleX = puppet->scaleY = 0.25;
    puppet->x = 520;
    puppet->y = 330;
    puppet->setUp();
  }
  platform::Point on(double x, double y) const { return puppet->localToGlobal({x, y}); }
  void advance(double ms) { h.advance(ms); }
  std::vector<std::string> sounds() { return h.audio().played(); }
  void tap(const platform::DisplayObject& o, int id = 1) {
    auto c = centre(o);
    h.touchDown(id, c.x, c.y);
    h.touchUp(id, c.x, c.y);
  }
  // Takes the handle and draws it to x, a frame a step; lets go unless told to hold.
  void handleTo(double x, bool letGo = true, int id = 3) {
    // The start is read once because the handle moves during the drag. Steps taken from its live x
    // would compound instead of dividing the path into ten equal parts.
    double hx = puppet->pistol1911Slide->x, y = puppet->pistol1911Slide->y;
    auto p = on(hx, y);
    h.touchDown(id, p.x, p.y);
    for (int i = 1; i <= 10; ++i) {
      auto q = on(hx + (x - hx) * i / 10, y);
      h.touchMove(id, q.x, q.y);
      advance(16);
    }
    // With letGo false the finger stays down, and the caller has to lift the same id later.
    if (!letGo) return;
    auto q = on(x, y);
    h.touchUp(id, q.x, q.y);
  }
  void reload() {
    tap(*puppet->pistol1911ReloadHitArea);
    // Long enough for the whole swap: the reload test finds the magazine out at 550 ms and back in
    // by 1450 ms.
    advance(1400);
  }
  // A full magazine in, the selector on `area`, a round racked into the chamber.
  void ready(const platform::DisplayObject& area) {
    // The magazine goes in before the rack, or the returning handle would have no round to feed.
    // The 400 ms wait lets the handle run home, and the sounds of all this are cleared so that
    // later counts start from zero.
    reload();
    tap(area);
    handleTo(-300);
    advance(400);
    h.audio().clear();
  }
  // Ready on full auto, the trigger held by finger 5 for ms; where that finger is.
  platform::Point burst(double ms) {
    // Finger 5 is still down on return. The point is handed back so that the caller can lift it
    // there, even after the trigger area has been hidden.
    ready(*puppet->smg_FullAuto);
    auto c = centre(*puppet->pistol1911TriggerHitArea);
    h.touchDown(5, c.x, c.y);
    advance(ms);
    return c;
  }
  int count(const std::string& sound) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& s : sounds()) n += s == sound;
    return n;
  }
};

TEST(SMGPuppetDrawing, HandleAndPortStandWhereTheStepsPoseThem) {
  PuppetRig r;
  auto& p = *r.puppet;
  EXPECT_DOUBLE_EQ(p.initial1911SlideX, P::kDrawnHandleX);
  EXPECT_DOUBLE_EQ(p.initial1911PortX, P::kDrawnPortX);
  EXPECT_DOUBLE_EQ(p.smg_Magazine->y, p.magazineInY_SMG);
  EXPECT_EQ(p.clipSize, 30);
  EXPECT_EQ(p.pistol1911Safety->totalFrames(), 3);
  EXPECT_EQ(p.pistol1911SlideLock->totalFrames(), 2);
  // The touch target at each control's centre must be the control itself, so a part drawn over it
  // would fail here. The casts give the list a single pointer type.
  for (auto* a : {p.smg_Safe.get(), p.smg_SemiAuto.get(), p.smg_FullAuto.get(), p.pistol1911TriggerHitArea.get(),
                  p.pistol1911ReloadHitArea.get(), static_cast<platform::DisplayObject*>(p.flashlightButton1911.get()),
                  static_cast<platform::DisplayObject*>(p.pistol1911Slide.get())}) {
    auto c = centre(*a);
    EXPECT_EQ(r.h.stage().touchTarget(c.x, c.y).get(), a) << a->name;
  }
  EXPECT_FALSE(p.lightGlow1911->visible);
  EXPECT_FALSE(p.pistol1911Burst->visible);
  EXPECT_NO_THROW(r.h.services().sounds.validate({P::kShot, P::kDryFire, P::kReload, P::kPull, P::kRelease, P::kLight}));
}

TEST(SMGPuppet, ReloadFillsThirtyAndOneMoreWithARoundChambered) {
  PuppetRig r;
  auto& p = *r.puppet;
  r.tap(*p.pistol1911ReloadHitArea);
  r.advance(550);
  EXPECT_DOUBLE_EQ(p.smg_Magazine->y, p.magazineOutY_SMG);
  r.advance(900);
  EXPECT_DOUBLE_EQ(p.smg_Magazine->y, p.magazineInY_SMG);
  EXPECT_EQ(p.ammoCount, 30);
  r.tap(*p.smg_SemiAuto);
  r.handleTo(-300);
  r.advance(400);
  EXPECT_TRUE(p.isChambered);
  // The rack moved a round to the chamber without lowering the count, so the second reload gives
  // 30 + 1 = 31.
  r.reload();
  EXPECT_EQ(p.ammoCount, 31);
}

// A shot cleared the fire flag before the click's test, so every shot was
// followed by the dry click.
TEST(SMGPuppet, TriggerClicksOnlyWhenNoShotFires) {
  struct Case {
    const char* what;
    bool loaded;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"a round chambered: the shot alone", true, {P::kShot}},
      {"racked empty: the click alone", false, {P::kDryFire}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PuppetRig r;
    auto& p = *r.puppet;
    if (c.loaded) r.reload();
    r.tap(*p.smg_SemiAuto);
    r.handleTo(-300);
    r.advance(400);
    r.h.audio().clear();
    r.tap(*p.pistol1911TriggerHitArea, 5);
    r.advance(300);
    // Comparing the whole list also catches an extra sound, such as a click after the shot.
    EXPECT_EQ(r.sounds(), c.heard);
  }
}

TEST(SMGPuppet, AutomaticFireEmptiesTheMagazineAndLocksTheHandleBack) {
  PuppetRig r;
  auto& p = *r.puppet;
  auto c = r.burst(250);
  EXPECT_DOUBLE_EQ(p.pistol1911Trigger->rotation(), 20);
  // With the burst's 250 ms the trigger is held for 3750 ms, enough for all 30 rounds. The finger
  // is still down when the magazine runs dry, so the zero dry clicks below show that the firing
  // ends silently.
  r.advance(3500);
  EXPECT_EQ(r.count(P::kShot), 30);
  EXPECT_EQ(r.count(P::kDryFire), 0);
  EXPECT_EQ(p.ammoCount, 0);
  EXPECT_DOUBLE_EQ(p.pistol1911Slide->x, p.lockedSlidePosition);
  EXPECT_EQ(p.pistol1911SlideLock->currentFrame(), 2);
  EXPECT_TRUE(p.slideLockUp);
  r.h.touchUp(5, c.x, c.y);
  r.advance(100);
  EXPECT_DOUBLE_EQ(p.pistol1911Trigger->rotation(), 0);
  EXPECT_FALSE(p.timer->running());
}

TEST(SMGPuppet, HandleLetGoFarBackWithNothingToFeedStaysLockedOpen) {
  struct Case {
    double letGoAt;
    bool locks;
  };
  // No magazine is loaded here. The two release points lie on either side of the locking limit:
  // -60 catches, -40 runs home.
  for (auto [at, locks] : {Case{-60, true}, Case{-40, false}}) {
    SCOPED_TRACE(at);
    PuppetRig r;
    auto& p = *r.puppet;
    r.tap(*p.smg_SemiAuto);
    r.handleTo(at);
    r.advance(300);
    EXPECT_DOUBLE_EQ(p.pistol1911Slide->x, locks ? p.lockedSlidePosition : p.initial1911SlideX);
    EXPECT_EQ(p.pistol1911SlideLock->currentFrame(), locks ? 2 : 1);
    // The port must be as far from its rest as the handle is from its own: a handle 10 units back
    // means a port 10 units back.
    EXPECT_DOUBLE_EQ(p.pistol1911EjectionPort->x, p.initial1911PortX - (p.initial1911SlideX - p.pistol1911Slide->x))
        << "the port moves with the handle";
  }
  // The lock lets a locked handle go home with the release sound.
  PuppetRig r;
  auto& p = *r.puppet;
  r.tap(*p.smg_SemiAuto);
  r.handleTo(-60);
  r.advance(300);
  r.h.audio().clear();
  r.tap(*p.pistol1911SlideLock);
  r.advance(200);
  EXPECT_DOUBLE_EQ(p.pistol1911Slide->x, p.initial1911SlideX);
  EXPECT_EQ(r.sounds(), std::vector<std::string>{P::kRelease});
}

// A finger lifted where its control no longer lies under it (the part hidden
// meanwhile) still lets go of it: the burst stops, the handle runs home.
TEST(SMGPuppet, HeldTriggerAndHandleAreLetGoWhereverTheirFingerLifts) {
  {
    PuppetRig r;
    auto& p = *r.puppet;
    auto c = r.burst(250);
    ASSERT_TRUE(p.timer->running());
    // Hiding the area keeps the lift from landing on it, so the release has to be tied to the
    // finger.
    p.pistol1911TriggerHitArea->visible = false;
    r.h.touchUp(5, c.x, c.y);
    r.advance(100);
    EXPECT_FALSE(p.timer->running());
    EXPECT_DOUBLE_EQ(p.pistol1911Trigger->rotation(), 0);
  }
  PuppetRig r;
  auto& p = *r.puppet;
  r.tap(*p.smg_SemiAuto);
  // Held at -40, short of where an empty weapon locks, so the handle is expected home once let go.
  r.handleTo(-40, false);
  p.pistol1911Slide->visible = false;
  auto q = r.on(-40, p.pistol1911Slide->y);
  r.h.touchUp(3, q.x, q.y);
  r.advance(300);
  EXPECT_FALSE(p.slideTouchedFirst);
  EXPECT_DOUBLE_EQ(p.pistol1911Slide->x, p.initial1911SlideX);
}

TEST(SMGPuppet, FingerSlidingOverTheSelectorSelectsEachAreaItReaches) {
  PuppetRig r;
  auto& p = *r.puppet;
  auto a = centre(*p.smg_Safe), b = centre(*p.smg_SemiAuto), c = centre(*p.smg_FullAuto);
  // One finger stays down throughout, and no time is advanced: each area has to answer within the
  // touch call itself.
  r.h.touchDown(2, c.x, c.y);
  EXPECT_EQ(p.pistol1911Safety->currentFrame(), 3);
  EXPECT_TRUE(p.fullAuto);
  r.h.touchMove(2, b.x, b.y);
  EXPECT_EQ(p.pistol1911Safety->currentFrame(), 2);
  // Semi-automatic has no flag of its own here; it is the state with both others off.
  EXPECT_FALSE(p.safetyOn || p.fullAuto);
  r.h.touchMove(2, a.x, a.y);
  EXPECT_EQ(p.pistol1911Safety->currentFrame(), 1);
  EXPECT_TRUE(p.safetyOn);
  r.h.touchUp(2, a.x, a.y);
}

TEST(SMGPuppet, AfterCleanupNothingMovesItAndARunningTimerStops) {
  PuppetRig r;
  auto& p = *r.puppet;
  auto c = r.burst(150);
  ASSERT_TRUE(p.timer->running());
  int left = p.ammoCount;
  p.killAllEventMonitorsSMG();
  // The second call checks that cleanup can be repeated.
  p.killAllEventMonitorsSMG();
  EXPECT_FALSE(p.timer->running());
  r.h.touchUp(5, c.x, c.y);
  EXPECT_EQ(p.listenerCount(), 0u);
  EXPECT_EQ(r.h.runtime().tweens.countOf(p.owner()), 0u);

  // A step poses the parts; no touch, timer or monitor answers any more.
  p.pistol1911Slide->x = p.initial1911SlideX;
  // Read after the handle is posed, as the reference for the port check at the end.
  double portX = p.pistol1911EjectionPort->x;
  r.h.audio().clear();
  for (auto* a : {p.pistol1911ReloadHitArea.get(), p.smg_Safe.get(), p.pistol1911TriggerHitArea.get(),
                  static_cast<platform::DisplayObject*>(p.flashlightButton1911.get()),
                  static_cast<platform::DisplayObject*>(p.pistol1911SlideLock.get())})
    r.tap(*a);
  r.handleTo(-300);
  // Moving the handle directly, without a touch, would draw the port along if something still
  // followed it during the next second.
  p.pistol1911Slide->x = -200;
  r.advance(1000);
  EXPECT_TRUE(r.sounds().empty());
  EXPECT_EQ(p.ammoCount, left);
  EXPECT_TRUE(p.fullAuto) << "the selector areas are deaf";
  EXPECT_FALSE(p.lightGlow1911->visible);
  EXPECT_DOUBLE_EQ(p.pistol1911EjectionPort->x, portX) << "the port no longer follows the handle";
}

// Pictures of the puppet at rest, racked open with a round rising and locked
// open after a burst with its light on, written where TARVELS_SCREENSHOT_DIR points.
TEST(SMGPuppetDrawing, Pictures) {
  // Without the variable this is null: the pictures are still rendered and checked, but no file is
  // written.
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  PuppetRig r;
  auto& p = *r.puppet;
  render::Renderer renderer;
  auto shot = [&](const std::string& what) {
    auto picture = renderer.renderStage(r.h.stage(), 1);
    // Guards against a picture that is empty or lacks most of its parts.
    EXPECT_GT(renderer.stats().objects, 15) << what;
    if (dir) picture.writePng(std::string(dir) + "/smg_puppet_" + what + ".png");
  };
  shot("rest");
  r.reload();
  r.tap(*p.smg_FullAuto);
  r.handleTo(-300, false);
  // Finger 3 still holds the handle back, and 150 ms catches the round partway up.
  r.advance(150);
  shot("racked");
  r.h.touchUp(3, r.on(-300, p.pistol1911Slide->y).x, r.on(-300, p.pistol1911Slide->y).y);
  r.advance(400);
  r.tap(*p.flashlightButton1911);
  auto c = centre(*p.pistol1911TriggerHitArea);
  r.h.touchDown(5, c.x, c.y);
  // Long enough for the held trigger to empty the magazine, which leaves the handle locked back
  // for the last picture.
  r.advance(3500);
  r.h.touchUp(5, c.x, c.y);
  shot("locked_open");
}

}  // namespace
}  // namespace tarvels::weapons::test
