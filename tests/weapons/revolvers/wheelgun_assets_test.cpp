// The drawings and sound recipes of the revolver and the derringer, and the
// two pictures that show them at work.
#include <filesystem>

#include "render/renderer.hpp"
#include "render/surface.hpp"
#include "revolver_fixture.hpp"
#include "weapons/revolvers/derringer_all.hpp"
#include "weapons/revolvers/derringer_sounds.hpp"
#include "weapons/revolvers/revolver_all.hpp"
#include "weapons/revolvers/revolver_sounds.hpp"

namespace tarvels::testing {
namespace {

// Load errors are filtered by file name, so a broken drawing of another weapon does not fail this
// test. The symbol checks then confirm that both clips were really registered, and validate throws
// if a listed sound has no recipe.
TEST(WheelgunAssets, DrawingsLoadAndEverySoundHasARecipe) {
  platform::Harness h;
  for (const auto& e : h.services().loadErrors())
    if (e.find("weapons_revolver") != std::string::npos || e.find("weapons_derringer") != std::string::npos)
      ADD_FAILURE() << e;
  EXPECT_TRUE(h.runtime().symbols.has("revolverAll"));
  EXPECT_TRUE(h.runtime().symbols.has("derringer_All"));
  EXPECT_NO_THROW(h.services().sounds.validate(weapons::revolver_sounds::all()));
  EXPECT_NO_THROW(h.services().sounds.validate(weapons::derringer_sounds::all()));
}

// The mechanism keeps these positions as constants while the drawing holds its own, so moving a
// part in one place alone fails here.
TEST(WheelgunAssets, RodAndCraneStandWhereTheMechanismExpectsThem) {
  ClipFixture<weapons::RevolverAll> t("stage_revolver", 30);
  auto& r = *t.clip;
  EXPECT_DOUBLE_EQ(r.revolver_EjectorRod->x, weapons::RevolverAll::kEjectorRestX);
  EXPECT_DOUBLE_EQ(r.revolver_EjectorRod->y, weapons::RevolverAll::kRodClosedY);
  EXPECT_EQ(r.revolver_ArmAndCylinder->totalFrames(), 20);
  // With 20 frames in all, these starts leave frames 2 to 7 for opening, 8 to 14 for closing and
  // 15 to 20 for spinning.
  for (auto [label, frame] : {std::pair{"closedCylinder", 1}, std::pair{"openCylinderAnimation", 2},
                              std::pair{"closeCylinderAnimation", 8}, std::pair{"spinCylinderAnimation", 15}})
    EXPECT_EQ(r.revolver_ArmAndCylinder->frameOfLabel(label), frame) << label;
  EXPECT_GT(r.revolver_Cylinder_All->frameOfLabel("speed2"), 6);
  EXPECT_GT(r.revolver_Cylinder_All->frameOfLabel("speed3"), r.revolver_Cylinder_All->frameOfLabel("speed2"));
  EXPECT_EQ(r.mc_BarrelSmoke->frameOfLabel("last"), r.mc_BarrelSmoke->totalFrames());

  ClipFixture<weapons::DerringerAll> d("stage_Derringer", 60);
  EXPECT_DOUBLE_EQ(d.clip->mc_hitbox_Lever->x, weapons::DerringerAll::kLeverHitClosedX);
  EXPECT_DOUBLE_EQ(d.clip->bottomBarrelFireY, -170);
}

// Writes a picture of the stage next to the test binary and returns it.
render::Surface picture(platform::Harness& h, const std::string& name) {
  render::Renderer renderer;
  render::Surface s(1024, 600);
  // drawnAt reads stage points directly as pixels, so the matrix given here must not scale or
  // shift the stage.
  renderer.render(h.stage(), s, platform::Matrix{});
  s.writePng(name);
  return s;
}

// Counts a pixel as drawn when at least one channel is below 0.95, taking near white as bare
// background: (1, 1, 0.9) is drawn, (0.96, 0.96, 0.96) is not. It tells that something is painted
// there, not which part.
bool drawnAt(const render::Surface& s, platform::Point p) {
  auto c = s.colorAt(static_cast<int>(p.x), static_cast<int>(p.y));
  return c.r < 0.95 || c.g < 0.95 || c.b < 0.95;
}

TEST(WheelgunPictures, CylinderSwungOutWithTheLoaderOffered) {
  ClipFixture<weapons::RevolverAll> t("stage_revolver", 30, 0.55, 600, 400);
  auto& r = *t.clip;
  r.fl_Rev_OpenClose();
  t.h.advance(400);
  for (auto& b : r.bulletArray) b->gotoAndStop(1);
  // One spent case among five live rounds puts both looks in the picture.
  r.bulletArray[2]->gotoAndStop(2);
  r.ejectRounds();  // the loader comes forward
  // Comes after ejectRounds, so the loader is out while the chambers still show their rounds, as
  // the check on bulletArray[0] needs.
  r.resetAllInitialRounds();
  r.roundsNotEjected = true;
  t.h.advance(1600);
  auto s = picture(t.h, "revolver_open_with_loader.png");
  // The offset is in the round's own space, so the point follows the swung cylinder and the clip's
  // scale.
  EXPECT_TRUE(drawnAt(s, r.bulletArray[0]->localToGlobal({60, 0})));
  EXPECT_TRUE(drawnAt(s, r.revolver_Speed_Body->localToGlobal({-60, 0})));
  EXPECT_TRUE(drawnAt(s, r.revolver_SL_Bullets[0]->localToGlobal({60, 0})));
}

TEST(WheelgunPictures, DerringerOpenWithOneRoundOut) {
  ClipFixture<weapons::DerringerAll> t("stage_Derringer", 60, 0.3, 560, 330);
  auto& d = *t.clip;
  // The lever opens before the barrels and the barrels before the round moves; each wait lets one
  // movement end before the next starts.
  d.tweenLeverOpen();
  t.h.advance(600);
  d.tweenBarrelOpen();
  t.h.advance(600);
  d.tweenTopRoundChambered();
  t.h.advance(300);
  d.setBarrelAnimatingUpVariables();  // the chambered round peeks out, the other waits outside
  t.h.advance(300);
  auto s = picture(t.h, "derringer_open_one_round_out.png");
  EXPECT_TRUE(drawnAt(s, d.bottomRound->localToGlobal({40, 0})));
  // A point far along the barrels, converted from their own space, so it lands on them in their
  // opened position.
  EXPECT_TRUE(drawnAt(s, d.mc_Barrels->localToGlobal({600, 150})));
}

}  // namespace
}  // namespace tarvels::testing
