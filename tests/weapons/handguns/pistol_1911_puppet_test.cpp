/*
 * Checks the puppet pistol, whose parts are posed or touched directly and then put right by its
 * own monitors as frames pass. The tests set a part's position or alpha, advance the clock and
 * read what the clip made of it. The last one shows that after cleanup neither touches nor a moved
 * slide change anything.
 */
#include "pistol_rig.hpp"
#include "weapons/handguns/pistol_1911_puppet.hpp"

namespace tarvels::weapons::test {
namespace {

struct PuppetRig {
  platform::Harness h;
  std::shared_ptr<Pistol1911Puppet> puppet;
  // The clip is created by its registered name, so the assets and classes must be loaded first. It
  // is on the stage, scaled and placed before setUp runs.
  PuppetRig() {
    loadHandgunAssets(h);
    puppet = std::dynamic_pointer_cast<Pistol1911Puppet>(h.runtime().classes.create("pistol1911All"));
    h.stage().addChild(puppet);
    puppet->scaleX = puppet->scaleY = 0.4;
    puppet->x = 600;
    puppet->y = 350;
    puppet->setUp();
  }
};

TEST(Pistol1911Puppet, PosedSlideLeavesThePortAtItsStop) {
  PuppetRig r;
  r.puppet->pistol1911Slide->x = -888;
  // Starts the port 4 units from its stop; it must end at -713 and not follow the slide to -888.
  r.puppet->pistol1911EjectionPort->x = -709;
  r.h.advanceFrames(2);
  r.puppet->killAllEventMonitorsPistol();
  EXPECT_DOUBLE_EQ(r.puppet->pistol1911EjectionPort->x, -713);
}

TEST(Pistol1911Puppet, ClosedSlideShowsTheChamberRound) {
  PuppetRig r;
  // The slide is left closed, so a single frame must bring the round from 0.2 to fully shown.
  r.puppet->round1911->alpha = 0.2;
  r.h.advanceFrames(1);
  EXPECT_EQ(r.puppet->round1911->alpha, 1);
}

TEST(Pistol1911Puppet, OwnReloadFillsAMagazineOfSeven) {
  PuppetRig r;
  auto c = centre(*r.puppet->pistol1911ReloadHitArea);
  r.h.touchDown(1, c.x, c.y);
  r.h.touchUp(1, c.x, c.y);
  r.h.advance(500);
  EXPECT_EQ(r.puppet->ammoCount, 7);
}

TEST(Pistol1911Puppet, AfterCleanupNothingReacts) {
  PuppetRig r;
  r.puppet->killAllEventMonitorsPistol();
  // Cleanup may be called twice; the second call must do no harm.
  r.puppet->killAllEventMonitorsPistol();
  EXPECT_EQ(r.puppet->listenerCount(), 0u);
  r.h.clearRecords();
  for (auto part : std::vector<std::shared_ptr<platform::DisplayObject>>{
           r.puppet->pistol1911ReloadHitArea, r.puppet->pistol1911Safety, r.puppet->flashlightButton1911,
           r.puppet->pistol1911SlideLock}) {
    auto c = centre(*part);
    r.h.touchDown(1, c.x, c.y);
    r.h.touchUp(1, c.x, c.y);
  }
  // A slide moved this far by hand would give a live monitor something to react to, so the
  // uncocked hammer shows it has stopped.
  r.puppet->pistol1911Slide->x = -1000;
  r.h.advance(1000);
  EXPECT_TRUE(r.h.soundsPlayed().empty());
  EXPECT_EQ(r.puppet->ammoCount, 0);
  EXPECT_TRUE(r.puppet->safetyOn);
  EXPECT_FALSE(r.puppet->isCocked) << "the slide monitor is off too";
}

}  // namespace
}  // namespace tarvels::weapons::test
