// The M134's and the RPG-7's accessory panels on their screens, entered from
// the carousel: a long or a short barrel or tube, chosen at once.
#include "accessories/barrel_panels.hpp"
#include "panel_fixture.hpp"
#include "weapons/special/m134_all.hpp"
#include "weapons/special/rpg7_all.hpp"

namespace tarvels::accessories::testing {
namespace {

using weapons::M134All;
using weapons::Rpg7All;

struct BarrelPanelTest : PanelTest {
  Screen<M134Panel, M134All> enterM134(int stored = 0) {
    return enter<M134Panel, M134All>("weapon20", "acc_M134_Menu_All", "stage_m134", [stored](auto& st) {
      if (stored) st.setInt("bodyColorEquipedM134Data", stored);
    });
  }
  Screen<RPG7Panel, Rpg7All> enterRPG7(int stored = 0, double settle = 1500) {
    return enter<RPG7Panel, Rpg7All>(
        "weapon21", "acc_RPG7_Menu_All", "stage_RPG7",
        [stored](auto& st) {
          if (stored) st.setInt("bodyColorEquipedRPG7Data", stored);
        },
        settle);
  }
  // Rocket and charge out of the backpack, screwed together and loaded from the muzzle.
  void loadRocket() {
    h->drag(1, "stage_RPG7.mc_Rocket", 0, -40, 200);
    h->advance(600);
    h->drag(1, "stage_RPG7.mc_Charge", 0, -40, 200);
    h->advance(700);
    h->drag(1, "stage_RPG7.mc_Rocket", -40, 0, 200);
    h->advance(700);
    h->drag(1, "stage_RPG7.mc_Rocket_Merged", 40, 0, 200);
  }
};

// The stored choice read as a number of its range: anything else reads 1 and is stored so.
TEST_F(BarrelPanelTest, StoredLengthReadInRange) {
  for (int stored : {0, 1, 2, 3, -1}) {
    SCOPED_TRACE(stored);
    const int expected = stored == 2 ? 2 : 1;
    {
      auto m = enterM134(stored);
      EXPECT_DOUBLE_EQ(m.gun->mc_Barrels_Slow->x, expected == 2 ? m.gun->barrelShort : m.gun->barrelLong);
      EXPECT_EQ(store().getInt("bodyColorEquipedM134Data"), expected);
    }
    auto r = enterRPG7(stored);
    EXPECT_EQ(r.gun->shortVersion, expected == 2);
    EXPECT_EQ(store().getInt("bodyColorEquipedRPG7Data"), expected);
    EXPECT_FALSE(anyPanelSound());
  }
}

// The barrel changes at once mid-burst, the muzzle's drawings with it, silently.
TEST_F(BarrelPanelTest, M134BarrelSwitchedMidBurst) {
  auto s = enterM134();
  auto& g = *s.gun;
  h->drag(2, "stage_m134.mc_hitbox_Track", 0, -40, 200);
  h->advance(1500);
  h->tap("stage_m134.mc_hitbox_Safety");
  h->advance(200);
  auto t = g.part("mc_hitbox_Trigger")->getBounds(nullptr);
  h->touchDown(1, t.x + t.w / 2, t.y + t.h / 2);
  h->advance(600);
  ASSERT_TRUE(g.triggerEngaged);
  const double flashLong = g.mc_FireBurst->x;
  h->clearRecords();
  h->tap("acc_M134_Menu_All.acc_BodyColor_02", 3);
  EXPECT_DOUBLE_EQ(g.mc_Barrels_Fast->x, g.barrelShort);
  EXPECT_NE(g.mc_FireBurst->x, flashLong);
  EXPECT_FALSE(anyPanelSound());
  EXPECT_TRUE(g.triggerEngaged) << "the burst goes on";
  h->advance(300);
  h->touchUp(1);
  EXPECT_EQ(store().getInt("bodyColorEquipedM134Data"), 2);
}

// A tube change seats a rocket at the new tube's loaded x, whether it sits in
// the tube already or is still sliding in.
TEST_F(BarrelPanelTest, RPG7TubeChangeSeatsTheRocket) {
  for (double atMs : {2000.0, 900.0}) {
    SCOPED_TRACE(atMs > 1500 ? "seated" : "sliding in");
    auto s = enterRPG7(0, 2500);  // the first rocket and charge up in their backpack
    auto& g = *s.gun;
    loadRocket();
    h->advance(atMs);
    h->tap("acc_RPG7_Menu_All.acc_BodyColor_02", 3);
    h->advance(800);
    ASSERT_TRUE(g.rocketInChamber);
    EXPECT_DOUBLE_EQ(g.mc_Rocket_Merged->x, g.rocketLoadedX + g.shortDifferenceFront);
    h->tap("acc_RPG7_Menu_All.acc_BodyColor_01", 3);
    EXPECT_DOUBLE_EQ(g.mc_Rocket_Merged->x, g.rocketLoadedX);
  }
}

// The scope slides on and off in 1 s, deaf to its button while it moves.
TEST_F(BarrelPanelTest, RPG7ScopeSlides) {
  auto s = enterRPG7();
  auto& scope = s.panel->fitted("Stock");
  h->clearRecords();
  h->tap("acc_RPG7_Menu_All.acc_Btn_Stock");
  EXPECT_EQ(h->soundsPlayed(), std::vector<std::string>{AccessoryPanel::kSlideOn});
  h->advance(500);
  h->tap("acc_RPG7_Menu_All.acc_Btn_Stock");
  EXPECT_EQ(store().getInt("stockEquipedRPG7Data"), 2);
  h->advance(600);
  EXPECT_DOUBLE_EQ(s.gun->mc_Scope->x, scope.equipedX);
  EXPECT_DOUBLE_EQ(scope.stagingX, scope.equipedX - 600);
}

}  // namespace
}  // namespace tarvels::accessories::testing
