/*
 * Measures the second-generation pistols' artwork against the slide positions their rules name,
 * then renders the pistols for viewing. The first test turns a slide position into a round
 * position and asks whether that lies in the ejection window. The sound test creates each pistol
 * by class name and validates the names it holds. The picture test drives a rig through loading, a
 * shot and the last round, rendering at each stage.
 */
#include <cstdlib>

#include "gen2_rig.hpp"
#include "render/renderer.hpp"

namespace tarvels::weapons::test {
namespace {

// Where the round (bolt x + offset) stands when the slide is `back` units behind rest.
template <class Clip>
double roundAt(const Clip& g, double back) {
  // The bolt moves dragSpeedMultiplier units for each unit of slide, so slide distances must be
  // scaled before they are compared with round positions.
  return g.boltClosedX - back * g.dragSpeedMultiplier + g.bulletOffsetToBolt;
}

template <class Clip>
bool inWindow(const Clip& g, double back) {
  // Smaller x is further back, so the window is everything at or behind its front edge; a round
  // exactly on the edge counts as inside.
  return roundAt(g, back) <= g.chamberBulletX + g.geometry.ejectionWindowDX;
}

// The slide positions the rules name must meet the drawing as the mechanisms expect.
TEST(Gen2Drawings, SlideAndEjectionWindowRelations) {
  {
    SCOPED_TRACE("Desert Eagle");
    Gen2Rig<DeagleAll> r("stage_Deagle");
    auto& g = *r.gun;
    // Total slide travel, from which the stops are subtracted: 385.1 - 130 puts the jam stop 255.1
    // units behind rest, and 385.1 - 70 gives 315.1. Both must stay short of the window.
    double travel = g.chargingHandleClosed - g.chargingHandleOpen;
    EXPECT_DOUBLE_EQ(g.chargingHandleClosed, -153.9);
    EXPECT_DOUBLE_EQ(travel, 385.1);
    EXPECT_TRUE(inWindow(g, travel)) << "a full stroke throws the case out";
    EXPECT_FALSE(inWindow(g, travel - 130)) << "the jam stop holds the case short of the window";
    EXPECT_FALSE(inWindow(g, travel - 70)) << "a risen round is not thrown out again on the way home";
    EXPECT_FALSE(inWindow(g, 0));
    EXPECT_LT(roundAt(g, travel), g.chamberBulletX) << "a full stroke on an empty magazine holds open";
    EXPECT_GT(g.chargingHandleLock, g.chargingHandleOpen);
    EXPECT_LE(g.chargingHandleOpen, g.geometry.jamClearX) << "the jam-clearing position can be reached";
    EXPECT_LT(g.stagingBulletY, g.magazineStagingY);
  }
  {
    SCOPED_TRACE("M9");
    Gen2Rig<M9All> r("stage_M9");
    auto& g = *r.gun;
    // Distance from rest to the slide stop, not the full travel: the round has to be in the window
    // already where the slide locks.
    double lockBack = g.chargingHandleClosed - g.chargingHandleLock;
    EXPECT_DOUBLE_EQ(g.chargingHandleClosed, -150.05);
    EXPECT_TRUE(inWindow(g, lockBack)) << "the slide stop holds the round in the window";
    EXPECT_FALSE(inWindow(g, 230)) << "the window begins behind the feed point";
    EXPECT_FALSE(inWindow(g, 0));
    EXPECT_LT(roundAt(g, 310), g.chamberBulletX - 20) << "a full stroke on an empty magazine holds open";
    EXPECT_GT(g.chargingHandleLock, g.chargingHandleOpen);
  }
  {
    SCOPED_TRACE("Glock 23");
    Gen2Rig<Glock23All> r("stage_Glock23");
    auto& g = *r.gun;
    double travel = g.chargingHandleClosed - g.chargingHandleOpen;
    // How far the resting round stands ahead of the chamber point. The bounds below work out at
    // 165.1 and 295.1 units.
    double rest = g.boltClosedX + g.bulletOffsetToBolt - g.chamberBulletX;
    EXPECT_GT(g.chargingHandleClosed, -498);
    // The upper bound is -144.9, so together with the line above the rest position must lie
    // between -498 and -144.9.
    EXPECT_LE(g.chargingHandleClosed, -530 + 385.1);
    EXPECT_GT(rest, 385.1 - 220);
    EXPECT_LT(rest, 385.1 - 90);
    EXPECT_FALSE(inWindow(g, travel - 220)) << "the jam stop holds the case short of the window";
    EXPECT_TRUE(inWindow(g, travel));
    // The barrel's offset must be taken from the resting positions of both parts, or barrel and
    // slide would not line up when closed.
    EXPECT_DOUBLE_EQ(g.barrelToSlideOffset, g.chargingHandleClosed - g.barrelInitialX);
    EXPECT_EQ(g.mc_MagazineCase->visible, true);
    EXPECT_EQ(g.mc_MagazineCase_Extended->visible, false);
    // Attachments and the extended magazine start hidden; a test that needs one has to show it
    // first.
    for (auto* part : {g.acc_Silencer01.get(), g.acc_Optic01_All.get()}) EXPECT_FALSE(part->visible);
    EXPECT_FALSE(g.acc_Flashlight01_All->visible);
    EXPECT_FALSE(g.acc_Laser01_All->visible);
  }
}

TEST(Gen2Drawings, EverySoundThePistolsNameExists) {
  platform::Harness h;
  loadHandgunAssets(h);
  for (const char* c : {DeagleAll::kClassName, M9All::kClassName, Glock23All::kClassName}) {
    SCOPED_TRACE(c);
    // The registry hands back a general object, so the cast also proves that the class name is
    // registered as a second-generation pistol.
    auto gun = std::dynamic_pointer_cast<PistolGen2>(h.runtime().classes.create(c));
    ASSERT_TRUE(gun);
    EXPECT_NO_THROW(h.services().sounds.validate(gun->soundNames.all()));
  }
}

// Pictures of each pistol loaded, firing and locked open, written where
// TARVELS_SCREENSHOT_DIR points; every picture must show the whole weapon.
template <class Clip>
void pictures(const std::string& slot, const std::string& name, const std::function<void(Gen2Rig<Clip>&)>& prepare) {
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  Gen2Rig<Clip> r(slot);
  auto& g = *r.gun;
  render::Renderer renderer;
  auto shot = [&](const std::string& what) {
    auto picture = renderer.renderStage(r.h.stage(), 1);
    // The object count is checked even when no directory is set, so the test still has a result
    // without writing files.
    EXPECT_GT(renderer.stats().objects, 25) << what;
    if (dir) picture.writePng(std::string(dir) + "/" + name + "_" + what + ".png");
  };
  r.loaded(15);
  prepare(r);
  g.simulateSmokeEffects = true;
  r.advance(1000);
  shot("loaded");
  // Queued before the press because the shot draws these values in this order.
  r.random.push({0.5, 0.05});  // a dense flash, a roll that does not jam
  r.press();
  r.advance(18);
  shot("firing");
  r.release();
  r.advance(1500);
  // Leaves only the chambered round, so the next shot is the last one and the slide locks open
  // without firing off the magazine.
  g.bulletCount = 1;
  r.shoot();
  r.advance(1500);
  EXPECT_TRUE(g.boltReleaseEngaged);
  shot("locked_open");
}

TEST(Gen2Drawings, Pictures) {
  pictures<DeagleAll>("stage_Deagle", "deagle",
                      [](Gen2Rig<DeagleAll>& r) { r.swipe(*r.gun->mc_hitbox_Safe, *r.gun->mc_hitbox_Semi); });
  pictures<M9All>("stage_M9", "m9", [](Gen2Rig<M9All>& r) {
    r.swipe(*r.gun->mc_hitbox_Safe, *r.gun->mc_hitbox_Semi);
    r.tapOn(*r.gun->mc_hitbox_CockingHandle);
  });
  // No selector swipe is needed here, since this pistol starts in semi.
  pictures<Glock23All>("stage_Glock23", "glock23", [](Gen2Rig<Glock23All>& r) {
    r.gun->acc_Flashlight01_All->visible = true;
    r.gun->acc_Optic01_All->visible = true;
  });
}

}  // namespace
}  // namespace tarvels::weapons::test
