// The crossbow: drawing the string, the new arrow, loading it by hand into
// the track, the profile view's safety and trigger with the recoil, the
// automatic reload, the hand-over to the balloon game and back, and the
// cleanup, by touches at 30 frames a second.
#include <cmath>

#include "special_clip_rig.hpp"
#include "weapons/special/crossbow_all.hpp"

namespace tarvels::weapons::test {
namespace {

struct Crossbow : SpecialClipRig<CrossbowAll> {
  Crossbow() : SpecialClipRig<CrossbowAll>("stage_Crossbow", 30, 0.35, 400, 300) {}
  CrossbowAll& c() { return *clip; }
  CrossbowTopView& top() { return *clip->mc_Top_View; }
  platform::DisplayObject& area() { return *top().mc_hitbox_ChargingHandle; }
  platform::MovieClip& arrow() { return *top().mc_Arrow; }
  int bowFrame() { return top().mc_Bow->currentFrame(); }

  // The string taken at rest (local x 45 of its area) and drawn to each x.
  void drawTo(const std::vector<double>& xs, int id = 2) {
    down(id, area(), 46, 0);
    for (double x : xs) move(id, area(), x, 0);
  }
  // The x of the area that asks for a bow frame.
  double xForFrame(int frame) { return 45 - (frame - 1) * c().distanceForOneFrame; }
  void drawWholly(int id = 2) {
    std::vector<double> xs;
    for (int f = 2; f <= c().frameCount; ++f) xs.push_back(xForFrame(f));
    drawTo(xs, id);
    h.touchUp(id);
  }
  // Drawn and the new arrow waiting at its staging place.
  void cock() {
    drawWholly();
    h.advance(1100);
  }
  // The finger on the arrow's shaft and the arrow's own point put at (x, y)
  // of the top view, moved there in steps.
  void dragArrowTo(double x, double y, int id = 4, int steps = 4) {
    double lx = 300 * arrow().scaleX;  // along the shaft from the nock
    auto p = top().localToGlobal({arrow().x + lx, arrow().y});
    h.touchDown(id, p.x, p.y);
    double x0 = arrow().x, y0 = arrow().y;
    for (int i = 1; i <= steps; ++i) {
      double ax = x0 + (x - x0) * i / steps, ay = y0 + (y - y0) * i / steps;
      auto q = top().localToGlobal({ax + lx, ay});
      h.touchMove(id, q.x, q.y);
      h.advance(20);
    }
  }
  // Cocked, the arrow carried into the track and pushed home: the profile view.
  void loadByHand() {
    cock();
    dragArrowTo(1320, c().arrowTopLoadedY);
    dragArrowTo(c().arrowTopLoadedX + 60, c().arrowTopLoadedY, 4);
    h.touchUp(4);
    h.advance(1300);
  }
  void safety() {
    tapCentre(*c().mc_hitbox_Fire_Selector);
  }
};

TEST(CrossbowDraw, EachFrameOfTheDrawSoundsLouderUntilTheBowIsCocked) {
  Crossbow t;
  EXPECT_EQ(t.c().setUpListenerCount(), 16u);
  ASSERT_EQ(t.c().frameCount, 30);
  EXPECT_EQ(t.bowFrame(), 1);
  t.h.clearRecords();
  t.drawWholly();
  std::vector<std::pair<std::string, double>> heard, want;
  for (const auto& s : t.sounds())
    if (s.name.rfind("crossbow_Draw_", 0) == 0) heard.emplace_back(s.name, s.volume);
  for (int f = 2; f <= 30; ++f)
    want.emplace_back("crossbow_Draw_" + std::to_string(std::min(f, 10)), std::min(1.0, 0.2 + f / 30.0));
  ASSERT_EQ(heard.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(heard[i].first, want[i].first) << i;
    EXPECT_NEAR(heard[i].second, want[i].second, 1e-9) << i;
  }
  EXPECT_TRUE(t.played("crossbow_LineGrab"));
  EXPECT_EQ(t.top().mc_Bow->currentFrameLabel(), "stop");
  EXPECT_TRUE(t.c().isCocked);
  EXPECT_TRUE(t.c().safetyOn);  // safety simulation is on by default
  EXPECT_FALSE(t.area().visible);
  EXPECT_TRUE(t.played("m700_Safety_Off"));
}

TEST(CrossbowDraw, WhereADrawStartsAndWhatALetGoSounds) {
  struct Case {
    const char* name;
    double startX;
    int drawTo;          // 0: no move
    bool moves;
    double releaseVolume;  // 0: no release sound
  };
  for (const auto& c : {Case{"from rest to frame 7", 46, 7, true, 0.7}, Case{"left of the rest", 44, 7, false, 0},
                        Case{"a touch on start", 46, 0, false, 0}}) {
    SCOPED_TRACE(c.name);
    Crossbow t;
    t.h.clearRecords();
    t.down(2, t.area(), c.startX, 0);
    if (c.drawTo) t.move(2, t.area(), t.xForFrame(c.drawTo), 0);
    EXPECT_EQ(t.bowFrame(), c.moves ? c.drawTo : 1);
    t.h.touchUp(2);
    std::vector<double> volumes;
    for (const auto& s : t.sounds())
      if (s.name == "crossbow_DryFire") volumes.push_back(s.volume);
    EXPECT_EQ(volumes, c.releaseVolume ? std::vector<double>{c.releaseVolume} : std::vector<double>{});
    if (!c.moves) continue;
    // One frame back a screen frame (0.02 s steps at 30 frames a second).
    t.h.advanceFrames(3);
    EXPECT_EQ(t.bowFrame(), c.drawTo - 3);
    t.h.advanceFrames(5);
    EXPECT_EQ(t.bowFrame(), 1);
  }
  Crossbow slid;  // slid onto the area from outside: a draw, without the grab sound
  auto from = slid.at(slid.area(), 90, 0), to = slid.at(slid.area(), 60, 0);
  slid.h.touchDown(2, from.x + 400, from.y);
  slid.h.touchMove(2, to.x, to.y);
  slid.move(2, slid.area(), slid.xForFrame(5), 0);
  EXPECT_EQ(slid.bowFrame(), 5);
  EXPECT_FALSE(slid.played("crossbow_LineGrab"));
  Crossbow back;  // moving back toward rest sounds each frame a move lands on again
  back.drawTo({back.xForFrame(4), back.xForFrame(5), back.xForFrame(4)});
  EXPECT_EQ(back.count("crossbow_Draw_4"), 2);
}

TEST(CrossbowArrow, ANewArrowSlidesInThenIsCarriedIntoTheTrack) {
  Crossbow t;
  t.drawWholly();
  double t0 = t.now();
  EXPECT_TRUE(t.arrow().visible);
  EXPECT_NEAR(t.arrow().x, t.c().arrowTopOffStageX, 1e-9);
  EXPECT_NEAR(t.arrow().width(), t.c().arrowStagingWidth, 1e-6);
  t.h.advanceTo(t0 + 1010);
  EXPECT_NEAR(t.arrow().x, 455, 1e-9);
  EXPECT_NEAR(t.arrow().y, 266, 1e-9);
  EXPECT_DOUBLE_EQ(t.arrow().alpha, 0.25);
  auto slid = t.timesOf("crossbow_TweenUpArrow");
  ASSERT_EQ(slid.size(), 1u);
  EXPECT_NEAR(slid[0], t0 + 250, 34);
  // The rail lies under a free arrow.
  auto& v = t.top();
  EXPECT_EQ(v.getChildIndex(v.mc_Above_Rail.get()) + 1, v.getChildIndex(t.c().mc_Top_View->mc_Arrow.get()));

  struct Case {
    double x, dy;
    bool captured;
  };
  for (const auto& c : {Case{1300, 10, true}, Case{1260, 10, false}, Case{1300, 35, false}}) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.dy));
    Crossbow u;
    u.cock();
    u.h.clearRecords();
    u.dragArrowTo(c.x, u.c().arrowTopLoadedY + c.dy);
    u.h.advance(250);
    EXPECT_TRUE(u.played("crossbow_ArrowGrab"));
    EXPECT_EQ(u.c().arrowToFollowFingerY, !c.captured);
    EXPECT_EQ(u.played("crossbow_ArrowInTrack"), c.captured);
    if (c.captured) {
      EXPECT_NEAR(u.arrow().y, u.c().arrowTopLoadedY, 1e-9);
      EXPECT_NEAR(u.arrow().width(), u.c().arrowLoadedWidth, 1e-6);
      auto& w = u.top();
      EXPECT_EQ(w.getChildIndex(w.mc_Above_Rail.get()), w.getChildIndex(w.mc_Arrow.get()) + 1);
    }
    u.h.touchUp(4);
    u.h.advance(400);
    EXPECT_DOUBLE_EQ(u.arrow().alpha, 1);  // let go: it stays where it is
    EXPECT_FALSE(u.c().isChambered);
  }
}

TEST(CrossbowArrow, LocksAt80ByAMoveAnd100ByTheMonitor) {
  struct Case {
    const char* name;
    double pushTo;  // from arrowTopLoadedX
    bool lift;      // let go at once (the monitor's last look), else held
    bool locks;
  };
  for (const auto& c : {Case{"held at 75", 75, false, true}, Case{"held at 95", 95, false, true},
                        Case{"let go at 95", 95, true, true}, Case{"let go at 110", 110, true, false}}) {
    SCOPED_TRACE(c.name);
    Crossbow t;
    t.cock();
    t.dragArrowTo(1320, t.c().arrowTopLoadedY);
    t.h.touchUp(4);
    t.h.advance(100);
    t.h.clearRecords();
    t.dragArrowTo(t.c().arrowTopLoadedX + c.pushTo, t.c().arrowTopLoadedY, 5, 2);
    EXPECT_NEAR(t.arrow().y, t.c().arrowTopLoadedY, 1e-9);  // a track arrow slides along it only
    if (c.lift) t.h.touchUp(5);
    else t.h.advance(60);
    EXPECT_EQ(t.c().isChambered, c.locks);
    EXPECT_EQ(t.played("crossbow_ArrowLockInPlace"), c.pushTo <= 80 || c.locks);
    if (!c.lift) t.h.touchUp(5);
    t.h.advance(250);
    auto facts = *t.c().statusFacts().crossbow;
    EXPECT_EQ(facts.isChambered, c.locks);
    EXPECT_TRUE(facts.isCocked && facts.safetyOn);
    if (c.locks) {
      // Settled at the track's y; the icon waits for the grab's fade to end.
      EXPECT_EQ(facts.arrowInTrack, !c.lift);
      EXPECT_NEAR(t.arrow().x, t.c().arrowTopLoadedX, 1e-9);
      EXPECT_TRUE(t.c().sideView);
      EXPECT_TRUE(t.c().mc_Profile_View->visible);
      EXPECT_NEAR(t.c().profileSelector->rotation(), 0, 1e-9);  // opens on safe
      EXPECT_EQ(t.count("crossbow_ArrowLockInPlace"), 1);
    } else {
      EXPECT_NEAR(t.arrow().x, t.c().arrowTopLoadedX + c.pushTo, 1e-6);  // stays in the track
      EXPECT_FALSE(t.c().sideView);
    }
  }
}

TEST(CrossbowShot, SafetyTriggerRecoilAndTheReturnToTheTopView) {
  for (bool leftHand : {false, true}) {
    SCOPED_TRACE(leftHand ? "left hand" : "right hand");
    Crossbow t;
    if (leftHand) {
      t.clip->scaleX = -t.clip->scaleX;
      t.clip->x = 1024 - t.clip->x;
    }
    t.c().updateTarvelStageX();
    t.loadByHand();
    ASSERT_TRUE(t.c().sideView);
    t.h.clearRecords();
    t.pressCentre(*t.c().mc_hitbox_Trigger);
    t.h.advance(250);
    EXPECT_NEAR(t.c().mc_Trigger->rotation(), 3, 1e-9);  // on safe it only taps
    EXPECT_TRUE(t.played("m4_DryFire"));
    EXPECT_FALSE(t.played("crossbow_Fire"));
    t.h.touchUp(1);
    t.h.advance(250);
    t.safety();
    t.h.advance(250);
    EXPECT_FALSE(t.c().safetyOn);
    EXPECT_NEAR(t.c().profileSelector->rotation(), 20, 1e-9);

    double restX = t.c().stageGunX();
    double kick = t.c().effects.drawnWidth() * std::abs(t.clip->scaleX) / 60;
    double ts = t.now();
    t.pressCentre(*t.c().mc_hitbox_Trigger);
    EXPECT_EQ(t.timesOf("crossbow_Fire"), std::vector<double>{ts});
    EXPECT_FALSE(t.c().isCocked || t.c().isChambered);
    EXPECT_TRUE(t.c().mc_PostRelease->visible);
    EXPECT_FALSE(t.c().mc_PreRelease_01->visible);
    // The slot frame by frame: out for 0.2 s (six frames), eased in, to the full kick.
    std::vector<double> xs, turns;
    for (int f = 0; f < 9; ++f) {
      t.h.advanceFrames(1);
      xs.push_back(t.clip->x);
      turns.push_back(t.clip->rotation());
    }
    double dir = leftHand ? -1 : 1;
    std::size_t far = 0;
    for (std::size_t i = 0; i < xs.size(); ++i)
      if (std::abs(xs[i] - restX) > std::abs(xs[far] - restX)) far = i;
    EXPECT_NEAR(xs[far], restX - kick * dir, 1e-6);
    EXPECT_NEAR(turns[far], -1 * dir, 1e-9);
    ASSERT_GE(far, 3u);
    EXPECT_LT(std::abs(xs[far - 3] - restX), kick / 2);  // half the time, a quarter of the way
    EXPECT_TRUE(t.doc->torch.empty());
    t.pressCentre(*t.c().mc_hitbox_Trigger, 2);  // a second touch after the shot does nothing
    EXPECT_EQ(t.count("crossbow_Fire"), 1);
    t.h.touchUp(2);
    t.h.advanceTo(ts + 600);
    EXPECT_NEAR(t.clip->x, restX, 1e-6);
    EXPECT_TRUE(t.c().sideView);  // until the trigger is let go
    t.h.touchUp(1);
    t.h.advance(250);
    EXPECT_FALSE(t.c().sideView);
    EXPECT_TRUE(t.c().mc_Top_View->visible);
    t.h.advance(1100);
    EXPECT_FALSE(t.c().mc_Profile_View->visible);
    EXPECT_DOUBLE_EQ(t.c().mc_Top_View->alpha, 1);
    EXPECT_EQ(t.top().mc_Bow->currentFrameLabel(), "start");
    EXPECT_FALSE(t.arrow().visible);
  }
}

TEST(CrossbowAutoReload, DrawsLoadsAndTurnsByItselfFromOneSecond) {
  Crossbow t;
  t.c().autoReload = true;
  t.drawTo({t.xForFrame(5)});  // the user's draw is ignored
  t.h.touchUp(2);
  EXPECT_EQ(t.bowFrame(), 1);
  EXPECT_FALSE(t.played("crossbow_LineGrab"));
  t.h.advanceTo(990);
  EXPECT_FALSE(t.played("crossbow_Draw_Full_Auto"));
  t.h.advanceTo(1010);
  EXPECT_TRUE(t.played("crossbow_Draw_Full_Auto"));
  t.h.advanceFrames(3);
  EXPECT_EQ(t.bowFrame(), 5);  // one frame a screen frame
  t.c().autoReloadStep1();     // the screen's Save mid-draw
  t.h.advance(2500);
  EXPECT_TRUE(t.c().isCocked);
  t.c().autoReloadStep1();     // and again while cocked
  t.h.advance(4000);
  EXPECT_TRUE(t.c().sideView);
  EXPECT_TRUE(t.c().isChambered);
  EXPECT_FALSE(t.arrow().visible);  // the top view was reset behind the profile view
  std::vector<std::string> order;
  for (const auto& s : t.sounds())
    if (s.name.rfind("crossbow_Draw_", 0) != 0 || s.name == "crossbow_Draw_Full_Auto") order.push_back(s.name);
  EXPECT_EQ(order, (std::vector<std::string>{"crossbow_Draw_Full_Auto", "m700_Safety_Off", "crossbow_TweenUpArrow",
                                             "crossbow_ArrowGrab", "crossbow_ArrowInTrack",
                                             "crossbow_ArrowLockInPlace"}));
  // After a shot the top view's fade-in starts the next draw.
  t.safety();
  t.h.advance(250);
  t.tapCentre(*t.c().mc_hitbox_Trigger);
  t.h.advance(1300);
  EXPECT_EQ(t.count("crossbow_Draw_Full_Auto"), 2);
}

TEST(CrossbowGame, HandsOverAndTakesTheTurnBack) {
  struct Case {
    const char* name;
    bool simulateSafety;
  };
  for (const auto& c : {Case{"straight from the lock", false}, Case{"when the safety comes off", true}}) {
    SCOPED_TRACE(c.name);
    Crossbow t;
    auto scene = std::make_shared<platform::Sprite>();
    scene->visible = false;
    auto overlay = std::make_shared<platform::Sprite>();
    t.doc->addChild(scene);
    t.doc->addChild(overlay);
    t.doc->slots[CrossbowAll::kGameSlot] = scene;
    t.doc->slots[CrossbowAll::kStatusOverlay] = overlay;
    t.c().gameActive = true;
    t.c().simulateSafety = c.simulateSafety;
    t.loadByHand();
    if (c.simulateSafety) {
      EXPECT_TRUE(t.c().sideView);
      EXPECT_TRUE(scene->visible == false);
      t.safety();
    }
    EXPECT_TRUE(scene->visible);
    EXPECT_FALSE(overlay->visible);
    EXPECT_FALSE(t.c().sideView);
    EXPECT_FALSE(t.clip->mouseEnabled || t.clip->mouseChildren);
    t.h.advance(1100);
    EXPECT_DOUBLE_EQ(scene->alpha, 1);
    EXPECT_DOUBLE_EQ(t.clip->alpha, 0);
    EXPECT_TRUE(scene->mouseEnabled);

    t.c().autoReload = true;
    CrossbowGameHandBack& host = t.c();
    host.takeTurnBackFromGame();
    EXPECT_FALSE(t.c().isCocked || t.c().isChambered);
    EXPECT_TRUE(t.c().mc_Top_View->visible);
    EXPECT_FALSE(t.c().mc_Profile_View->visible);
    EXPECT_TRUE(t.clip->mouseChildren);
    EXPECT_FALSE(t.arrow().visible);
    t.h.clearRecords();
    t.h.advance(1100);
    EXPECT_DOUBLE_EQ(t.clip->alpha, 1);
    EXPECT_TRUE(t.played("crossbow_Draw_Full_Auto"));
  }
}

TEST(CrossbowLifecycle, AHeldStringIsLetGoAndCleanupEndsEverything) {
  Crossbow t;
  t.drawTo({t.xForFrame(6)});
  t.h.clearRecords();
  t.c().releaseHeldControls();
  EXPECT_TRUE(t.played("crossbow_DryFire"));
  t.h.advanceFrames(6);
  EXPECT_EQ(t.bowFrame(), 1);
  t.h.touchUp(2);
  EXPECT_EQ(t.count("crossbow_DryFire"), 1);

  t.c().autoReload = true;
  t.c().autoReloadStep1();
  t.h.advanceFrames(4);
  t.c().runCleanup();
  t.c().runCleanup();
  EXPECT_EQ(t.h.runtime().tweens.countOf(t.c().owner()), 0u);
  int frame = t.bowFrame();
  t.h.clearRecords();
  t.c().autoReload = false;
  t.drawTo({t.xForFrame(9)}, 3);
  t.h.touchUp(3);
  t.h.advance(3000);
  EXPECT_TRUE(t.sounds().empty());
  EXPECT_EQ(t.bowFrame(), frame);
}

}  // namespace
}  // namespace tarvels::weapons::test
