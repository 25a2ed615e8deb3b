/*
 * Checks that the numbers read from the pistols' artwork fit the mechanisms that depend on them. A
 * rig is built per pistol and its bolt, slide and round positions are compared with each other, x
 * growing towards the muzzle. The remaining tests check that clips carry the labels and parts
 * looked up by name, and that the sound names resolve.
 */
#include "pistol_rig.hpp"
#include "weapons/handguns/kimber_1911.hpp"
#include "weapons/handguns/pistol_1911_puppet.hpp"

namespace tarvels::weapons::test {
namespace {

// The relations between drawn positions that the mechanisms rely on.
template <class Clip>
void checkSlideRelations(const std::string& slot) {
  // The bolt carries the round at a fixed offset, so its two end positions give the round's two
  // end positions. Closed, the round must stand over 50 units ahead of the chamber point; open,
  // over 50 behind it.
  PistolRig<Clip> r(slot);
  auto& g = *r.gun;
  double roundClosed = g.boltClosedX + g.stroke.bulletOffsetToBolt;
  double roundOpen = g.boltOpenX + g.stroke.bulletOffsetToBolt;
  EXPECT_GT(roundClosed, g.chamberBulletX + 50) << "a closing slide chambers a round";
  EXPECT_LE(roundOpen, g.chamberBulletX) << "a full stroke ejects and locks on the last round";
  EXPECT_LT(roundOpen, g.chamberBulletX - 50) << "a released slide can lock open on empty";
  EXPECT_GE(g.stroke.chargingHandleLock, g.chargingHandleOpen);
  EXPECT_LT(g.stroke.chargingHandleLock, g.chargingHandleClosed);
  EXPECT_LT(g.stagingBulletY, g.magazineStagingY);
  // The jammed case stands where the bolt carries it, so the first pull does not jerk it.
  EXPECT_NEAR(g.boltOpenX + g.geometry.jamBoltDX + g.stroke.bulletOffsetToBolt,
              g.chamberBulletX + g.geometry.jamRoundDX, 1e-6);
}

TEST(WeaponDrawings, Pistol1911Relations) {
  checkSlideRelations<Pistol1911>("stage_Pistol");
  PistolRig<Pistol1911> r("stage_Pistol");
  auto& g = *r.gun;
  // Stricter than the shared check, which also accepts a stop exactly at the open end.
  EXPECT_GT(g.stroke.chargingHandleLock, g.chargingHandleOpen + 10) << "the stop holds short of the stroke's end";
  // A slide 130 units ahead of its open end must already be at or behind the straightening point;
  // 1e-9 absorbs rounding.
  EXPECT_LE(g.chargingHandleOpen + 130, g.geometry.jamClearX + 1e-9);
}

TEST(WeaponDrawings, Kimber1911Relations) {
  checkSlideRelations<Kimber1911>("stage_1911Kimber");
  PistolRig<Kimber1911> r("stage_1911Kimber");
  EXPECT_DOUBLE_EQ(r.gun->mc_ChargingHandle->x, 166.3);
  EXPECT_EQ(r.gun->pistol1911LowerSeeThrough->totalFrames(), 6);
  EXPECT_EQ(r.gun->acc_Compensator->totalFrames(), 2);
}

TEST(WeaponDrawings, CaseClipsCarryBothLabels) {
  platform::Harness h;
  loadHandgunAssets(h);
  for (const char* c : {"bullet45ACP", "bullet50AE", "bullet9mmHP", "bullet40cal", "bullet556Real",
                        "bullet9mm", "bullet762", "bullet300", "shottypumpProfileShell"}) {
    SCOPED_TRACE(c);
    platform::MovieClip mc(h.runtime(), c);
    EXPECT_EQ(mc.frameOfLabel(kLiveRound), 1);
    EXPECT_EQ(mc.frameOfLabel(kSpentRound), 2);
  }
  platform::MovieClip smoke(h.runtime(), "weapons_BarrelSmoke");
  EXPECT_GT(smoke.frameOfLabel("last"), 1);
  platform::MovieClip port(h.runtime(), "m4_SmokeEffect");
  EXPECT_NE(port.getChildByName("mc_ChamberSmokeChild"), nullptr);
}

TEST(WeaponDrawings, EverySoundTheClipsNameExists) {
  platform::Harness h;
  // Default names come from the sound table, while the Kimber's are listed by hand below and must
  // follow any renaming there.
  std::vector<std::string> all = PistolSounds{}.all();
  Kimber1911* none = nullptr;
  (void)none;
  for (const char* s : {"kim1911_Fire", "kim1911_SideForward", "kim1911_SideBack", "kim1911_FireSelector",
                        "kim1911_MagOut", "kim1911_MagIn", "kim1911_DryFire", "kim1911_CockHammer",
                        "kim1911_HammerDrop", "Reload1911"})
    all.push_back(s);
  EXPECT_NO_THROW(h.services().sounds.validate(all));
}

}  // namespace
}  // namespace tarvels::weapons::test
