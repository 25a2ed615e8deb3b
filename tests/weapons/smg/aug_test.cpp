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

}  // namespace
}  // namespace tarvels::weapons::test
