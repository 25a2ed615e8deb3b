// The AUG's accessory panel on its screen, entered from the carousel and
// worked by taps on its drawn buttons.
#include "accessories/aug_panel.hpp"
#include "panel_fixture.hpp"
#include "weapons/smg/aug_all.hpp"

namespace tarvels::accessories::testing {
namespace {

using weapons::AUGAll;
using Sounds = std::vector<std::string>;
using Codes = std::map<std::string, int>;
constexpr const char* kOn = AccessoryPanel::kSlideOn;
constexpr const char* kOff = AccessoryPanel::kSlideOff;

std::string keyOf(const std::string& slot) {
  static const std::map<std::string, std::string> keys = {
      {"Suppressor", "suppressorEquipedAUGData"}, {"Flashlight", "light01EquipedAUGData"},
      {"GrenadeLauncher", "grenadeLauncherEquipedAUGData"}, {"Optic", "opticEquipedAUGData"},
      {"Grip", "gripEquipedAUGData"}, {"BUIS", "buisEquipedAUGData"}, {"Bipod", "bipodEquipedAUGData"}};
  return keys.at(slot);
}

struct AUGPanelTest : PanelTest {
  Screen<AUGPanel, AUGAll> enterAUG(std::vector<std::string> fitted = {}, double settle = 1500) {
    return enter<AUGPanel, AUGAll>(
        "weapon15", "acc_AUG_Menu_All", "stage_AUG",
        [fitted](platform::SettingsStore& st) {
          for (const auto& s : fitted) st.setInt(keyOf(s), 2);
        },
        settle);
  }
  void tapPanel(const std::string& button) { h->tap("acc_AUG_Menu_All." + button); }
  int stored(const std::string& slot) { return static_cast<int>(store().getInt(keyOf(slot)).value_or(0)); }
};

// Each exclusion from the stored parts: the tapped part slides on with its
// sound, each part it excludes slides off with its own, in order, and every code is stored at once.
TEST_F(AUGPanelTest, ExclusionsClearFittedParts) {
  struct Case {
    std::vector<std::string> fitted;
    std::string tap;
    Codes after;
    Sounds sounds;
  };
  const std::vector<Case> cases = {
      {{"Flashlight", "Grip"}, "acc_Btn_GrenadeLauncher", {{"GrenadeLauncher", 2}, {"Flashlight", 1}, {"Grip", 1}},
       {kOn, kOff, kOff}},
      {{"Bipod", "Grip"}, "acc_Btn_GrenadeLauncher", {{"GrenadeLauncher", 2}, {"Grip", 1}, {"Bipod", 1}},
       {kOn, kOff, kOff}},
      {{"GrenadeLauncher"}, "acc_Btn_Light", {{"Flashlight", 2}, {"GrenadeLauncher", 1}}, {kOn, kOff}},
      {{"GrenadeLauncher"}, "acc_Btn_Grip", {{"Grip", 2}, {"GrenadeLauncher", 1}}, {kOn, kOff}},
      {{"GrenadeLauncher"}, "acc_Btn_Bipod", {{"Bipod", 2}, {"GrenadeLauncher", 1}}, {kOn, kOff}},
      {{"Flashlight"}, "acc_Btn_Bipod", {{"Bipod", 2}, {"Flashlight", 1}}, {kOn, kOff}},
      {{"Bipod"}, "acc_Btn_Light", {{"Flashlight", 2}, {"Bipod", 1}}, {kOn, kOff}},
      {{"Flashlight", "Optic", "Suppressor"}, "acc_Btn_Grip", {{"Grip", 2}, {"Flashlight", 2}, {"Optic", 2}},
       {kOn}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tap + " with " + std::to_string(c.fitted.size()) + " fitted");
    auto s = enterAUG(c.fitted);
    h->clearRecords();
    tapPanel(c.tap);
    EXPECT_EQ(h->soundsPlayed(), c.sounds);
    for (const auto& [slot, code] : c.after) EXPECT_EQ(stored(slot), code) << slot;
    h->advance(1100);
    for (const auto& [slot, code] : c.after) {
      EXPECT_EQ(s.panel->fitted(slot).part->visible, code == 2) << slot;
      EXPECT_EQ(frameOf(*s.panel->fitted(slot).button), code == 2 ? "active" : "deactive") << slot;
    }
  }
}

// A part still sliding on when another clears it: its code is 1 at once and
// the end of its slide hides it where it stands.
TEST_F(AUGPanelTest, ExclusionMeetsASlidingPart) {
  auto s = enterAUG();
  auto& bipod = s.panel->fitted("Bipod");
  tapPanel("acc_Btn_Bipod");
  h->advance(400);
  h->clearRecords();
  tapPanel("acc_Btn_Light");
  EXPECT_EQ(h->soundsPlayed(), Sounds{kOn}) << "a busy part slides on silently to its end";
  EXPECT_EQ(stored("Bipod"), 1);
  h->advance(700);
  EXPECT_FALSE(bipod.part->visible);
  EXPECT_EQ(frameOf(*bipod.button), "deactive");
  EXPECT_TRUE(s.panel->fitted("Flashlight").part->visible);
}

// Of the exclusions only the light's and the bipod's act in the start's
// re-apply: a stored light and bipod open with the bipod off; a stored
// launcher keeps the light, the grip and the bipod it would exclude.
TEST_F(AUGPanelTest, StartReapplyActsOnlyBetweenLightAndBipod) {
  {
    auto s = enterAUG({"Flashlight", "Bipod"});
    EXPECT_EQ(stored("Flashlight"), 2);
    EXPECT_EQ(stored("Bipod"), 1);
    EXPECT_FALSE(s.gun->acc_Bipod->visible);
  }
  auto s = enterAUG({"GrenadeLauncher", "Grip"});
  EXPECT_EQ(stored("GrenadeLauncher"), 2);
  EXPECT_EQ(stored("Grip"), 2);
  EXPECT_TRUE(s.gun->acc_GrenadeLauncher->visible);
  EXPECT_FALSE(anyPanelSound());
}

// The launcher taken off with its tube open: the tube runs shut in 0.4 s as it goes.
TEST_F(AUGPanelTest, LauncherLeavesWithItsTubeShut) {
  auto s = enterAUG({"GrenadeLauncher"});
  auto& gl = *s.gun->acc_GrenadeLauncher;
  h->tap("stage_AUG.acc_GrenadeLauncher.mc_Release_Hitbox");
  h->advance(500);
  ASSERT_TRUE(gl.tubeIsOpen());
  tapPanel("acc_Btn_Light");
  h->advance(400);
  EXPECT_FALSE(gl.tubeIsOpen());
  EXPECT_DOUBLE_EQ(gl.mc_Grip->x, gl.actionClosedX);
}

// The optic stands further back while the sights are up: both stored, it opens
// there; the sights taken off bring it to its placed x in 1 s with both sounds,
// and neither button acts while the other part slides.
TEST_F(AUGPanelTest, OpticFollowsTheSights) {
  auto s = enterAUG({"Optic", "BUIS"}, 50);
  auto& optic = s.panel->fitted("Optic");
  EXPECT_DOUBLE_EQ(optic.part->x, AUGPanel::kOpticWithSightsX);
  EXPECT_DOUBLE_EQ(optic.stagingX, optic.equipedX - 600) << "staged from its placed x";
  h->advance(1450);
  EXPECT_DOUBLE_EQ(optic.part->x, AUGPanel::kOpticWithSightsX) << "the re-apply keeps it there";
  h->clearRecords();
  tapPanel("acc_Btn_IronSight");
  EXPECT_EQ(h->soundsPlayed(), (Sounds{kOff, kOn}));
  h->advance(300);
  tapPanel("acc_Btn_Optic");
  EXPECT_EQ(stored("Optic"), 2) << "the optic button waits for the sights";
  h->advance(800);
  EXPECT_DOUBLE_EQ(optic.part->x, optic.equipedX);
  EXPECT_FALSE(s.gun->acc_Buis_Front->visible);
  tapPanel("acc_Btn_IronSight");
  h->advance(300);
  tapPanel("acc_Btn_Optic");
  EXPECT_EQ(stored("Optic"), 2);
  h->advance(800);
  EXPECT_DOUBLE_EQ(optic.part->x, AUGPanel::kOpticWithSightsX);
  EXPECT_DOUBLE_EQ(s.gun->acc_Buis_Front->x, s.panel->fitted("BUIS").secondEquipedX);
}

// The front sight moves with the rear by its own offset; the rear's slide ends the slot.
TEST_F(AUGPanelTest, SightsMoveAsAPair) {
  auto s = enterAUG();
  auto& sights = s.panel->fitted("BUIS");
  EXPECT_DOUBLE_EQ(sights.secondStagingX, sights.secondEquipedX - 1500);
  EXPECT_DOUBLE_EQ(s.gun->acc_Buis_Front->x, sights.secondStagingX);
  tapPanel("acc_Btn_IronSight");
  h->advance(1100);
  EXPECT_TRUE(s.gun->acc_Buis_Front->visible);
  EXPECT_DOUBLE_EQ(s.gun->acc_Buis_Front->x, sights.secondEquipedX);
  tapPanel("acc_Btn_IronSight");
  h->advance(1100);
  EXPECT_FALSE(s.gun->acc_Buis_Front->visible);
  EXPECT_FALSE(s.gun->acc_Buis_Rear->visible);
}

// The bipod steadies the weapon only fitted with its legs down, from the next trigger touch.
TEST_F(AUGPanelTest, DeployedBipodHoldsFromTheNextTriggerTouch) {
  auto s = enterAUG({"Bipod"});
  auto& g = *s.gun;
  EXPECT_FALSE(g.holdingGrip);
  h->tap("stage_AUG.acc_Bipod.hitbox_FlipUpSight");
  h->advance(1000);
  ASSERT_GT(g.acc_Bipod->acc_Bipod_Leg_02->rotation(), 10);
  EXPECT_FALSE(g.holdingGrip) << "nothing checks as the legs move";
  h->tap("stage_AUG.mc_hitbox_Trigger");
  EXPECT_TRUE(g.holdingGrip);
  tapPanel("acc_Btn_Bipod");
  h->advance(1100);
  h->tap("stage_AUG.mc_hitbox_Trigger");
  EXPECT_FALSE(g.holdingGrip);
  EXPECT_GT(g.acc_Bipod->acc_Bipod_Leg_02->rotation(), 10) << "taken off, the legs stay down";
}

// A swatch board that is out moves to the new hand's side when the hand changes in the settings.
TEST_F(AUGPanelTest, BoardsOutFollowTheHand) {
  auto s = enterAUG({"Optic"});
  auto& board = *s.panel->fitted("Optic").board;
  EXPECT_LT(board.x, 0);
  h->key(platform::Key::Menu);
  h->advance(500);
  h->tap("settings_Menu_All_AUG.settings_tab_Options_01.settings_btn_Lefty");
  h->tap("settings_Menu_All_AUG.settings_btn_Save");
  h->advance(800);
  EXPECT_TRUE(s.panel->leftyFlip);
  EXPECT_DOUBLE_EQ(board.x, s.panel->sideBoardOutX(board));
  EXPECT_GT(board.x, 0);
}

}  // namespace
}  // namespace tarvels::accessories::testing
