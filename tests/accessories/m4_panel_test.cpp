// The M4's accessory panel on its screen, entered from the carousel and worked
// by taps on its drawn buttons.
#include "accessories/m4_panel.hpp"
#include "panel_fixture.hpp"
#include "weapons/rifles/m4_all.hpp"

namespace tarvels::accessories::testing {
namespace {

using weapons::M4All;
using Sounds = std::vector<std::string>;
constexpr const char* kOn = AccessoryPanel::kSlideOn;
constexpr const char* kOff = AccessoryPanel::kSlideOff;

struct M4PanelTest : PanelTest {
  Screen<M4Panel, M4All> enterM4(std::function<void(platform::SettingsStore&)> prepare = {}) {
    return enter<M4Panel, M4All>("weapon06", "acc_M4_Menu_All", "stage_M4", std::move(prepare));
  }
  void tapPanel(const std::string& button) { h->tap("acc_M4_Menu_All." + button); }
  int code(const char* key) { return static_cast<int>(store().getInt(key).value_or(0)); }
};

// The seventh optic and the rear sight are never fitted together: fitting
// either by its button takes the other off first, and choosing the seventh
// for a fitted optic takes the sight off. The other choices go with the sight.
TEST_F(M4PanelTest, SeventhOpticAndRearSightExcludeEachOther) {
  struct Case {
    const char* what;
    int colour;
    bool optic, sight;
    std::vector<std::string> taps;  // 200 ms apart
    int opticAfter, sightAfter;
    Sounds sounds;
    bool left = false;
  };
  const std::vector<Case> cases = {
      {"optic 7 fitted, sight button", 7, true, false, {"acc_Btn_IronSight"}, 1, 2, {kOff, kOn}},
      {"sight fitted, optic 7 button", 7, false, true, {"acc_Btn_Optic"}, 2, 1, {kOff, kOn}},
      {"optic 3 fitted, sight button", 3, true, false, {"acc_Btn_IronSight"}, 2, 2, {kOn}},
      {"optic 3 and sight, swatch 7", 3, true, true, {"acc_ColorBoxes_Optics.acc_Btn_07"}, 2, 1, {kOff}},
      // The board still slides back as the optic goes (left-handed, the seventh
      // swatch is its last to go under the panel): the swatch leaves the sight on.
      {"optic going, swatch 7", 3, true, true, {"acc_Btn_Optic", "acc_ColorBoxes_Optics.acc_Btn_07"}, 1, 2, {kOff},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = enterM4([&](auto& st) {
      st.setInt("opticColorEquipedM4Data", c.colour);
      if (c.optic) st.setInt("opticEquipedM4Data", 2);
      if (c.sight) st.setInt("buisEquipedM4Data", 2);
      if (c.left) st.setInt("leftyFlipData", 1);
    });
    h->clearRecords();
    for (std::size_t i = 0; i < c.taps.size(); ++i) {
      if (i > 0) h->advance(200);
      tapPanel(c.taps[i]);
    }
    EXPECT_EQ(h->soundsPlayed(), c.sounds);
    if (c.taps.back().ends_with("07")) {
      EXPECT_EQ(s.panel->fitted("Optic").colour, 7);
    }
    EXPECT_EQ(code("opticEquipedM4Data"), c.opticAfter);
    EXPECT_EQ(code("buisEquipedM4Data"), c.sightAfter);
    h->advance(1100);
    EXPECT_EQ(s.gun->acc_Optics_All->visible, c.opticAfter == 2);
    EXPECT_EQ(s.gun->acc_Buis_Rear->visible, c.sightAfter == 2);
  }
}

// The launcher's exclusions are the AUG's; its removal shuts an open tube.
TEST_F(M4PanelTest, LauncherExcludesLightGripAndBipod) {
  auto s = enterM4([](auto& st) {
    st.setInt("light01EquipedM4Data", 2);
    st.setInt("gripEquipedM4Data", 2);
  });
  h->clearRecords();
  tapPanel("acc_Btn_GrenadeLauncher");
  EXPECT_EQ(h->soundsPlayed(), (Sounds{kOn, kOff, kOff}));
  EXPECT_EQ(code("light01EquipedM4Data"), 1);
  EXPECT_EQ(code("gripEquipedM4Data"), 1);
  h->advance(1100);
  h->tap("stage_M4.acc_GrenadeLauncher.mc_Release_Hitbox");
  h->advance(500);
  ASSERT_TRUE(s.gun->acc_GrenadeLauncher->tubeIsOpen());
  tapPanel("acc_Btn_Bipod");
  h->advance(400);
  EXPECT_FALSE(s.gun->acc_GrenadeLauncher->tubeIsOpen());
  EXPECT_EQ(code("grenadeLauncherEquipedM4Data"), 1);
}

// The M4 asks its panel at every trigger touch: legs put down change the next shot's recoil.
TEST_F(M4PanelTest, BipodLegsCountFromTheNextTriggerTouch) {
  auto s = enterM4([](auto& st) { st.setInt("bipodEquipedM4Data", 2); });
  auto& g = *s.gun;
  const double free = std::abs(g.effects.recoilRotation);
  h->tap("stage_M4.acc_Bipod.hitbox_FlipUpSight");
  h->advance(1000);
  EXPECT_FALSE(g.holdingGrip);
  h->tap("stage_M4.mc_hitbox_Trigger");
  EXPECT_TRUE(g.holdingGrip);
  EXPECT_LT(std::abs(g.effects.recoilRotation), free);
}

// At the tight zoom the dropped magazine hangs to the stage's bottom edge
// beside the panel: shown by its button, with the optic's and the grip's
// swatch boards out, the panel leaves it free, so a finger swiped up from its
// drawing seats it, in either hand, also after the hand changes in the settings.
TEST_F(M4PanelTest, DroppedMagazineTakesASwipeBesideTheShownPanelAtTheTightZoom) {
  enum class Hand { Right, Left, LeftInTheSettings };
  for (Hand hand : {Hand::Right, Hand::Left, Hand::LeftInTheSettings}) {
    SCOPED_TRACE(hand == Hand::Right ? "right" : hand == Hand::Left ? "left" : "left in the settings");
    auto s = enterM4([&](auto& st) {
      st.setInt("opticEquipedM4Data", 2);
      st.setInt("gripEquipedM4Data", 2);
      st.setInt("leftyFlipData", hand == Hand::Left ? 1 : 0);
      st.setInt("accMenuActiveM4V2Data", 1);  // hidden: the user shows it
    });
    auto& g = *s.gun;
    h->tap("zoomIn");
    h->advance(800);
    h->tap("qdGame");
    h->advance(1500);
    if (hand == Hand::LeftInTheSettings) {
      h->key(platform::Key::Menu);
      h->advance(500);
      h->tap("settings_Menu_All_M4.settings_tab_Options_01.settings_btn_Lefty");
      h->tap("settings_Menu_All_M4.settings_btn_Save");
      h->advance(1500);
    }
    ASSERT_TRUE(s.panel->visible);
    EXPECT_EQ(s.panel->leftyFlip, hand != Hand::Right);
    for (const char* part : {"Optic", "Grip"}) EXPECT_TRUE(s.panel->fitted(part).board->visible) << part;
    ASSERT_FALSE(g.magazineInGun) << "dropped as the screen starts";
    h->drag(4, "stage_M4.mc_Magazine_All", 0, -60, 300);
    h->advance(600);
    EXPECT_TRUE(g.magazineInGun);
    EXPECT_EQ(g.bulletCount, 30);
  }
}

}  // namespace
}  // namespace tarvels::accessories::testing
