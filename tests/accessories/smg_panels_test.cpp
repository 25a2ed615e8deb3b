// The P90's and the MP9's accessory panels on their screens, entered from the
// carousel and worked by taps on their drawn buttons.
#include "accessories/mp9_panel.hpp"
#include "accessories/p90_panel.hpp"
#include "panel_fixture.hpp"
#include "weapons/smg/mp9_all.hpp"
#include "weapons/smg/p90_all.hpp"

namespace tarvels::accessories::testing {
namespace {

using weapons::MP9All;
using weapons::P90All;
using Sounds = std::vector<std::string>;
using Prepare = std::function<void(platform::SettingsStore&)>;

struct P90PanelTest : PanelTest {
  Screen<P90Panel, P90All> enterP90(Prepare prepare = {}, double settle = 1500) {
    return enter<P90Panel, P90All>("weapon17", "acc_P90_Menu_All", "stage_P90", std::move(prepare), settle);
  }
  void tapPanel(const std::string& button) { h->tap("acc_P90_Menu_All." + button); }
  int upper(const Screen<P90Panel, P90All>& s) { return s.gun->mc_Upper->currentFrame(); }
};

// The upper receiver's frame: 2 while the sights are up, else 1 for optic
// colour 1 and 2 for the others; set by the sights, by a colour and at the
// start, and stored, so the screen comes back as it was left.
TEST_F(P90PanelTest, UpperFollowsTheSightsAndTheOpticColour) {
  struct Case {
    const char* what;
    int colour;
    bool sights;
    int frame;
  };
  for (const auto& c : std::vector<Case>{{"colour 1", 1, false, 1},
                                         {"colour 5", 5, false, 2},
                                         {"sights, colour 1", 1, true, 2},
                                         {"sights, colour 8", 8, true, 2}}) {
    SCOPED_TRACE(c.what);
    auto s = enterP90([&](auto& st) {
      st.setInt("opticColorEquipedP90Data", c.colour);
      if (c.sights) st.setInt("buisEquipedP90Data", 2);
    });
    EXPECT_EQ(upper(s), c.frame);
    EXPECT_EQ(store().getInt(P90Panel::kUpperKey), c.frame);
  }
  // In order: the sights up, a colour, the sights down.
  auto s = enterP90();
  tapPanel("acc_Btn_IronSight");
  EXPECT_EQ(upper(s), 2);
  h->advance(1100);
  tapPanel("acc_Btn_Optic");
  h->advance(300);
  tapPanel("acc_ColorBoxes_Optics.acc_Btn_01");
  EXPECT_EQ(upper(s), 1) << "the optic's fitting took the sights off";
  tapPanel("acc_ColorBoxes_Optics.acc_Btn_03");
  EXPECT_EQ(upper(s), 2);
  EXPECT_EQ(store().getInt(P90Panel::kUpperKey), 2);
  leave();
  auto again = this->again<P90Panel, P90All>("weapon17", "acc_P90_Menu_All", "stage_P90");
  EXPECT_EQ(upper(again), 2);
  EXPECT_EQ(again.gun->acc_Optics_All->currentFrame(), 3);
}

// The sights and the optic exclude each other; the sights' button takes off
// only a fitted optic, so an absent one makes no sound.
TEST_F(P90PanelTest, SightsAndOpticExcludeEachOther) {
  {
    auto s = enterP90();
    h->clearRecords();
    tapPanel("acc_Btn_IronSight");
    EXPECT_EQ(h->soundsPlayed(), Sounds{AccessoryPanel::kSlideOn});
    h->advance(1100);
    h->clearRecords();
    tapPanel("acc_Btn_Optic");
    EXPECT_EQ(h->soundsPlayed(), (Sounds{AccessoryPanel::kSlideOn, AccessoryPanel::kSlideOff}));
    EXPECT_EQ(store().getInt("buisEquipedP90Data"), 1);
    h->advance(1100);
    EXPECT_FALSE(s.gun->acc_Buis_Rear->visible);
    EXPECT_FALSE(s.gun->acc_Buis_Front->visible);
  }
  // Both stored: the optic opens clear of the sights, and the start's re-apply takes them off.
  auto both = enterP90([](auto& st) {
    st.setInt("opticEquipedP90Data", 2);
    st.setInt("buisEquipedP90Data", 2);
  }, 50);
  auto& optic = both.panel->fitted("Optic");
  EXPECT_DOUBLE_EQ(optic.part->x, P90Panel::kOpticWithSightsX);
  h->advance(1200);
  EXPECT_DOUBLE_EQ(optic.part->x, optic.equipedX);
  EXPECT_FALSE(both.gun->acc_Buis_Rear->visible);
  EXPECT_EQ(store().getInt("buisEquipedP90Data"), 1);
  EXPECT_FALSE(anyPanelSound());
}

// The body colour shows on receiver and forend together, at once and silently.
TEST_F(P90PanelTest, BodyColourOnReceiverAndForend) {
  auto s = enterP90([](auto& st) { st.setInt("bodyColorEquipedP90Data", 3); });
  EXPECT_EQ(s.gun->mc_Forend->currentFrame(), 3);
  tapPanel("acc_BodyColor_02");
  EXPECT_EQ(s.gun->mc_Forend->currentFrame(), 2);
  EXPECT_EQ(s.gun->part<platform::MovieClip>("mc_Receiver")->currentFrame(), 2);
  EXPECT_EQ(store().getInt("bodyColorEquipedP90Data"), 2);
  EXPECT_FALSE(anyPanelSound());
}

struct MP9PanelTest : PanelTest {
  Screen<MP9Panel, MP9All> enterMP9(Prepare prepare = {}) {
    return enter<MP9Panel, MP9All>("weapon19", "acc_MP9_Menu_All", "stage_MP9", std::move(prepare));
  }
  void tapPanel(const std::string& button) { h->tap("acc_MP9_Menu_All." + button); }
};

// The stock taken off folds back to "first" wherever it stood, and takes no
// tap once it starts going: it comes back folded.
TEST_F(MP9PanelTest, StockTakenOffComesBackFolded) {
  struct Case {
    const char* at;
    int tapsOnStock;  // 0: "first"; 1: run to "last"; a frame between: stopped on its way
    double runMs;
  };
  for (const auto& c : std::vector<Case>{{"first", 0, 0}, {"last", 1, 1000}, {"between", 1, 100}}) {
    SCOPED_TRACE(c.at);
    auto s = enterMP9([](auto& st) { st.setInt("stockEquipedMP9Data", 2); });
    auto& stock = *s.gun->mc_Stock;
    if (c.tapsOnStock) h->tap("stage_MP9.mc_hitbox_Stock");
    h->advance(c.runMs);
    tapPanel("acc_Btn_Stock");
    EXPECT_FALSE(s.gun->mc_hitbox_Stock->visible) << "no tap once it starts going";
    h->advance(1100);
    EXPECT_EQ(stock.currentFrameLabel(), "first");
    EXPECT_FALSE(stock.visible);
    tapPanel("acc_Btn_Stock");
    h->advance(1100);
    EXPECT_EQ(stock.currentFrameLabel(), "first");
    EXPECT_TRUE(s.gun->mc_hitbox_Stock->visible);
  }
}

// The suppressor holds the weapon; taken off while a finger is on the grip
// area, the finger keeps its hold until it lifts.
TEST_F(MP9PanelTest, FingerOnTheGripOutlastsTheSuppressor) {
  auto s = enterMP9([](auto& st) { st.setInt("suppressorEquipedMP9Data", 2); });
  auto& g = *s.gun;
  EXPECT_TRUE(g.holdingGrip);
  EXPECT_TRUE(g.gripAlreadyHeld);
  auto b = g.mc_hitbox_VerticalGrip->getBounds(nullptr);
  const double x = b.x + b.w / 2, y = b.y + b.h / 2;
  h->touchDown(4, x, y);
  tapPanel("acc_Btn_Suppressor");
  h->advance(1100);
  EXPECT_FALSE(g.gripAlreadyHeld);
  EXPECT_TRUE(g.holdingGrip) << "the finger still holds";
  h->touchUp(4, x, y);
  EXPECT_FALSE(g.holdingGrip);
}

}  // namespace
}  // namespace tarvels::accessories::testing
