// The MP5's accessory panel on its screen, entered from the carousel and worked
// by taps on its drawn buttons and a finger on the weapon's grip.
#include "accessories/mp5_panel.hpp"
#include "panel_fixture.hpp"
#include "weapons/parts/accessory_widget.hpp"
#include "weapons/parts/grip_widget.hpp"
#include "weapons/smg/mp5_all.hpp"

namespace tarvels::accessories::testing {
namespace {

using weapons::MP5All;
using Sounds = std::vector<std::string>;

struct MP5PanelTest : PanelTest {
  Screen<MP5Panel, MP5All> enterMP5(std::function<void(platform::SettingsStore&)> prepare = {}, double settle = 1500) {
    return enter<MP5Panel, MP5All>("weapon18", "acc_MP5_Menu_All", "stage_MP5", std::move(prepare), settle);
  }
  void tapPanel(const std::string& path) { h->tap("acc_MP5_Menu_All." + path); }
  static void fitAll(platform::SettingsStore& st) {
    for (const char* k : {"suppressorEquipedMP5Data", "light01EquipedMP5Data", "opticEquipedMP5Data",
                          "gripEquipedMP5Data", "forendEquipedMP5Data"})
      st.setInt(k, 2);
  }
  static void forend2With(platform::SettingsStore& st, std::initializer_list<const char*> keys) {
    st.setInt("forendEquipedMP5Data", 2);
    for (const char* k : keys) st.setInt(k, 2);
  }
};

const std::vector<std::string> kChoiceAndColourKeys = {
    "stockEquipedMP5Data", "forendEquipedMP5Data", "flashlightColorEquipedMP5Data", "opticColorEquipedMP5Data",
    "gripColorEquipedMP5Data"};
const std::vector<std::string> kFittedKeys = {"suppressorEquipedMP5Data", "light01EquipedMP5Data",
                                              "opticEquipedMP5Data", "gripEquipedMP5Data"};

// The start, with an empty and a full store: every part final at once and the
// choice and colour keys written; a silent re-apply at 0.1 s writes the fitted
// codes; fitted buttons are deaf until 1.1 s while choices answer at once; no
// panel sound at all.
TEST_F(MP5PanelTest, StartTimeline) {
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "full store" : "empty store");
    auto s = enterMP5(full ? fitAll : std::function<void(platform::SettingsStore&)>{}, 50);
    auto& p = *s.panel;
    for (const auto& f : p.fittedSlots()) {
      EXPECT_EQ(f.part->visible, full) << f.row->name;
      EXPECT_DOUBLE_EQ(f.part->x, full ? f.equipedX : f.stagingX) << f.row->name;
    }
    EXPECT_EQ(s.gun->silencerEquiped, full);
    EXPECT_EQ(s.gun->holdingGrip, full);
    // An unchanged value tells the observer nothing: the empty store shows the writes.
    for (const auto& k : kChoiceAndColourKeys) EXPECT_TRUE(store().has(k)) << k;
    for (const auto& k : kFittedKeys) EXPECT_EQ(store().has(k), full) << k;
    h->advance(100);
    for (const auto& k : kFittedKeys) EXPECT_EQ(store().getInt(k), full ? 2 : 1) << k;
    h->advance(400);
    tapPanel("acc_Btn_Suppressor");
    EXPECT_EQ(store().getInt("suppressorEquipedMP5Data"), full ? 2 : 1) << "busy until 1.1 s";
    tapPanel("acc_Stock_03");
    EXPECT_EQ(s.gun->mc_Stocks->currentFrame(), 3);
    h->advance(700);
    EXPECT_FALSE(anyPanelSound());
    tapPanel("acc_Btn_Optic");
    EXPECT_EQ(count(full ? AccessoryPanel::kSlideOff : AccessoryPanel::kSlideOn), 1);
  }
}

// Forend 1 takes a fitted light and grip off: two slide-off sounds, both keys 1
// at once, the light dark, their swatch boards back at rest.
TEST_F(MP5PanelTest, Forend1TakesTheLightAndTheGripOff) {
  auto s = enterMP5([](auto& st) { forend2With(st, {"light01EquipedMP5Data", "gripEquipedMP5Data"}); });
  auto& p = *s.panel;
  auto& light = *s.gun->acc_Flashlight01_All;
  h->tap("stage_MP5.acc_Flashlight.acc_Flashlight01_All.hitbox_Light_Switch");
  ASSERT_TRUE(light.lightOn);
  h->clearRecords();
  tapPanel("acc_Forend_01");
  EXPECT_EQ(h->soundsPlayed(), (Sounds{AccessoryPanel::kSlideOff, AccessoryPanel::kSlideOff}));
  EXPECT_EQ(store().getInt("gripEquipedMP5Data"), 1);
  EXPECT_EQ(store().getInt("light01EquipedMP5Data"), 1);
  EXPECT_FALSE(light.lightOn);
  h->advance(1100);
  for (const char* slot : {"Grip", "Flashlight"}) {
    EXPECT_FALSE(p.fitted(slot).part->visible) << slot;
    EXPECT_FALSE(p.fitted(slot).board->visible) << slot;
    EXPECT_EQ(frameOf(*p.fitted(slot).button), "deactive") << slot;
  }
}

// Forend 1 while the grip still slides on: its key is 1 at once, and the end
// of the slide finishes the removal: nothing of the grip or its board stays out.
TEST_F(MP5PanelTest, CouplingMeetingASlideEndsInARemoval) {
  auto s = enterMP5([](auto& st) { st.setInt("forendEquipedMP5Data", 2); });
  auto& grip = s.panel->fitted("Grip");
  tapPanel("acc_Btn_Grip");
  h->advance(400);
  tapPanel("acc_Forend_01");
  EXPECT_EQ(store().getInt("gripEquipedMP5Data"), 1);
  h->advance(700);
  EXPECT_FALSE(grip.part->visible);
  EXPECT_DOUBLE_EQ(grip.part->x, grip.stagingX);
  EXPECT_DOUBLE_EQ(grip.part->alpha, 0);
  EXPECT_FALSE(grip.board->visible);
  EXPECT_DOUBLE_EQ(grip.board->x, 0);
  EXPECT_EQ(frameOf(*grip.button), "deactive");
}

// Without forend 2 a click on the light or the grip only shows the readout for
// 3 s, each click starting it again; a store that holds them with forend 1
// opens with them off.
TEST_F(MP5PanelTest, LightAndGripWaitForForend2) {
  {
    auto s = enterMP5();
    auto& readout = *s.panel->acc_Readout_01;
    tapPanel("acc_Btn_Light");
    EXPECT_EQ(store().getInt("light01EquipedMP5Data"), 1);
    EXPECT_TRUE(readout.visible);
    h->advance(2500);
    tapPanel("acc_Btn_Grip");
    h->advance(2500);
    EXPECT_TRUE(readout.visible) << "started again at the second click";
    h->advance(600);
    EXPECT_FALSE(readout.visible);
    EXPECT_FALSE(anyPanelSound());
  }
  auto s = enterMP5([](auto& st) {
    st.setInt("light01EquipedMP5Data", 2);
    st.setInt("gripEquipedMP5Data", 2);
  });
  EXPECT_FALSE(s.gun->acc_Flashlight->visible);
  EXPECT_FALSE(s.gun->acc_Grip->visible);
  EXPECT_EQ(store().getInt("light01EquipedMP5Data"), 1);
  EXPECT_EQ(store().getInt("gripEquipedMP5Data"), 1);
}

// The suppressor suppresses only once its slide has ended, and steadies the
// weapon whatever the grip does.
TEST_F(MP5PanelTest, SuppressorActsAtTheEndOfItsSlide) {
  auto s = enterMP5([](auto& st) { forend2With(st, {"gripEquipedMP5Data"}); });
  auto& g = *s.gun;
  h->clearRecords();
  tapPanel("acc_Btn_Suppressor");
  EXPECT_EQ(h->soundsPlayed(), Sounds{AccessoryPanel::kScrewOn});
  h->advance(900);
  EXPECT_FALSE(g.silencerEquiped);
  h->advance(200);
  EXPECT_TRUE(g.silencerEquiped);
  EXPECT_TRUE(g.holdingGrip);
  auto c = g.acc_Grip->mc_hitbox_Grip->getBounds(nullptr);
  h->touchDown(3, c.x + c.w / 2, c.y + c.h / 2);
  h->touchUp(3, c.x + c.w / 2, c.y + c.h / 2);
  EXPECT_TRUE(g.holdingGrip) << "a lift leaves the suppressor's hold";
}

// Grip fitted, no suppressor: a finger holds the weapon steadier only while it
// stays, also when the panel's check runs with the finger down.
TEST_F(MP5PanelTest, FingerOnTheGripHoldsOnlyWhileItStays) {
  auto s = enterMP5([](auto& st) { forend2With(st, {"gripEquipedMP5Data"}); });
  auto& g = *s.gun;
  auto b = g.acc_Grip->mc_hitbox_Grip->getBounds(nullptr);
  const double x = b.x + b.w / 2, y = b.y + b.h / 2;
  EXPECT_FALSE(g.holdingGrip);
  h->touchDown(2, x, y);
  EXPECT_TRUE(g.holdingGrip);
  s.panel->checkForStageHoldingGrip();
  EXPECT_TRUE(g.holdingGrip);
  EXPECT_FALSE(g.acc_Grip->gripAlreadyHeld);
  h->touchUp(2, x, y);
  EXPECT_FALSE(g.holdingGrip) << "the lift lets go after a check";
  // Taking the grip off lets go of a finger that holds it as it goes.
  tapPanel("acc_Btn_Grip");
  h->touchDown(2, x, y);
  EXPECT_TRUE(g.holdingGrip);
  h->advance(1100);
  EXPECT_FALSE(g.holdingGrip);
}

// With every part fitted and its colour board out, at both zooms and in both
// hands, the panel and its boards leave the fitted light and grip, the seated
// magazine and the listed controls in view, and the light and the grip answer
// a finger at their drawn middles.
TEST_F(MP5PanelTest, FittedPartsStayInViewAndAnswerWithThePanelOpen) {
  for (bool left : {false, true})
    for (bool tight : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (left ? "left hand" : "right hand") << (tight ? ", tight" : ", wide"));
      auto s = enterMP5([left](auto& st) {
        forend2With(st, {"light01EquipedMP5Data", "gripEquipedMP5Data", "opticEquipedMP5Data"});
        if (left) st.setInt("leftyFlipData", 1);
      });
      if (tight) {
        h->tap("zoomIn");
        h->advance(800);
      }
      auto& g = *s.gun;
      auto& panel = *s.panel->display()->asContainer();
      std::vector<std::shared_ptr<platform::DisplayObject>> cover;
      for (const auto& c : panel.children())
        if (c->visible && c->alpha > 0 && (c->name == "acc_Bkgd" || c->name.starts_with("acc_ColorBoxes_")))
          cover.push_back(c);
      EXPECT_EQ(cover.size(), 4u) << "the panel and the three boards of the fitted parts";
      const std::vector<std::pair<const char*, std::shared_ptr<platform::DisplayObject>>> kept = {
          {"light", g.acc_Flashlight}, {"grip", g.acc_Grip}, {"magazine", g.findByPath("mc_Magazine_All")},
          {"trigger", g.findByPath("mc_Trigger")}, {"magazine release", g.findByPath("mc_Mag_Release")}};
      const auto stageBox = platform::Rect::of(0, 0, h->stage().stageWidth, h->stage().stageHeight);
      for (const auto& [what, part] : kept) {
        ASSERT_TRUE(part) << what;
        auto b = platform::visibleBounds(*part, nullptr);
        if (!b.intersects(stageBox)) continue;  // off the stage at this zoom: nothing to cover
        for (const auto& c : cover)
          EXPECT_FALSE(platform::visibleBounds(*c, nullptr).intersects(b)) << c->name << " covers the " << what;
      }
      auto middle = [](const platform::DisplayObject& o) {
        auto b = platform::visibleBounds(o, nullptr);
        return platform::Point{b.x + b.w / 2, b.y + b.h / 2};
      };
      auto grip = middle(*g.acc_Grip);
      h->touchDown(2, grip.x, grip.y);
      EXPECT_TRUE(g.holdingGrip) << "a finger on the grip";
      h->touchUp(2, grip.x, grip.y);
      auto sw = middle(*g.acc_Flashlight01_All->findByPath("acc_Flashlight_Switch"));
      h->touchDown(3, sw.x, sw.y);
      h->touchUp(3, sw.x, sw.y);
      EXPECT_TRUE(g.acc_Flashlight01_All->lightOn) << "a tap on the light's switch";
    }
}

// Colours apply at once, also while the part slides; left-handed the boards
// come out to the right.
TEST_F(MP5PanelTest, ColoursAtOnceAndBoardsOnTheHandsSide) {
  auto s = enterMP5([](auto& st) { st.setInt("leftyFlipData", 1); });
  auto& optic = s.panel->fitted("Optic");
  tapPanel("acc_Btn_Optic");
  h->advance(300);
  tapPanel("acc_ColorBoxes_Optics.acc_Btn_05");
  EXPECT_EQ(s.gun->acc_Optics_All->currentFrame(), 5);
  EXPECT_EQ(store().getInt("opticColorEquipedMP5Data"), 5);
  h->advance(800);
  EXPECT_GT(optic.board->x, 0);
  EXPECT_DOUBLE_EQ(optic.board->x, s.panel->sideBoardOutX(*optic.board));
}

}  // namespace
}  // namespace tarvels::accessories::testing
