#include "accessories/accessory_panel.hpp"
#include "companion_classes.hpp"
#include "games/fof_game_all.hpp"
#include "games/qd_game_all.hpp"
#include "weapons/handguns/glock23_all.hpp"

namespace tarvels::screens::testing {
namespace {

// The quick-draw game, noting the readouts the screen asks of it.
struct RecordingQuickDraw : games::QDGameAll {
  using QDGameAll::QDGameAll;
  void readyWeaponReadout() override {
    ++readouts;
    QDGameAll::readyWeaponReadout();
  }
  int readouts = 0;
};

// The shoot/don't-shoot game, noting its menu resets and its snapshots of the
// weapon and their reverts once it is set up (its own set-up's are its own).
struct RecordingShootDontShoot : games::FoFGameAll {
  using FoFGameAll::FoFGameAll;
  void resetMainMenu() override {
    resets += setUp_;
    FoFGameAll::resetMainMenu();
  }
  void updateSnapshot() override {
    snapshots += setUp_;
    FoFGameAll::updateSnapshot();
  }
  void revertSnapshot() override {
    reverts += setUp_;
    FoFGameAll::revertSnapshot();
  }
  int resets = 0, snapshots = 0, reverts = 0;

 protected:
  void onSetUp() override {
    FoFGameAll::onSetUp();
    setUp_ = true;
  }

 private:
  bool setUp_ = false;
};

struct CompanionTest : ScreenTest {
  // The screen of row on clip, its companions made as the app makes them
  // (make may make one in its registered class's place).
  template <class Clip>
  std::shared_ptr<Clip> enterOn(const WeaponMenuConfig& row, std::shared_ptr<Clip> c,
                                std::function<std::shared_ptr<Companion>(const std::string&)> make = {}) {
    enterAsTheApp(*doc, row, c, classes, {&h.services().device, h.services().accelerometer, {}}, make);
    buildWeaponScreen(*doc, row);
    return c;
  }
  // A stand-in clip beside a game of kind G made in the registered class's place.
  template <class G>
  std::shared_ptr<TestClip> enterWith(const WeaponMenuConfig& row, std::shared_ptr<G>& game) {
    return enterOn(row, std::make_shared<TestClip>(h.runtime()), [&](const std::string& cls) {
      if (cls != row.companion().className) return std::shared_ptr<Companion>();
      game = std::make_shared<G>(h.runtime());
      return std::shared_ptr<Companion>(game);
    });
  }
  // The weapon's own clip beside its panel.
  template <class Clip = weapons::WeaponClip>
  std::shared_ptr<Clip> enterWithPanel(const WeaponMenuConfig& row) {
    auto c = enterOn(row, std::dynamic_pointer_cast<Clip>(h.runtime().classes.create(row.clipClass)));
    panel = std::dynamic_pointer_cast<accessories::AccessoryPanel>(doc->slot(row.companion().slot));
    if (!panel) ADD_FAILURE() << "no panel in " << row.companion().slot;
    return c;
  }
  CompanionClasses classes;
  std::shared_ptr<accessories::AccessoryPanel> panel;
};

TEST_F(CompanionTest, ShownStateIsStoredAndFlushedAtOnce) {
  enterWithPanel(glock23Row());
  EXPECT_TRUE(panel->visible);
  EXPECT_EQ(store().getInt("accMenuActiveGlock23Data"), 2);
  EXPECT_FALSE(store().hasUnflushedChanges());
  EXPECT_FALSE(panel->mouseEnabled);
  EXPECT_DOUBLE_EQ(panel->x, 767);
  h.advance(300);
  h.tap("qdGame");
  EXPECT_FALSE(panel->visible);
  EXPECT_EQ(store().getInt("accMenuActiveGlock23Data"), 1);
  EXPECT_FALSE(store().hasUnflushedChanges());
  // Not part of the menu's transaction: Cancel leaves it hidden.
  ctl().activateMenu();
  ctl().cancelOptions();
  EXPECT_FALSE(panel->visible);
  h.tap("qdGame");
  h.advanceFrames(1);
  h.tap("acc_Menu_All.acc_Btn_Equip");
  EXPECT_FALSE(panel->visible);
  EXPECT_EQ(store().getInt("accMenuActiveGlock23Data"), 1);
}

TEST_F(CompanionTest, HandMovesPanelAndButtonAndDimDimsOnlyTheButton) {
  enterWithPanel(kim1911Row());
  h.advance(300);
  ctl().activateMenu();
  ctl().switchLeftyFlip();
  EXPECT_DOUBLE_EQ(panel->x, 257);
  EXPECT_TRUE(panel->leftyFlip);
  EXPECT_DOUBLE_EQ(h.find("qdGame")->x, 76.5);
  ctl().switchDimGear();
  EXPECT_DOUBLE_EQ(h.find("qdGame")->alpha, 0.2);
  EXPECT_DOUBLE_EQ(panel->alpha, 1);
  ctl().cancelOptions();
  EXPECT_DOUBLE_EQ(panel->x, 767);
  EXPECT_FALSE(panel->leftyFlip);
}

TEST_F(CompanionTest, PanelIsTornDownBeforeTheClip) {
  auto gun = enterWithPanel(glock23Row());
  auto close = panel->closeButton();
  auto trigger = gun->findByPath("mc_hitbox_Trigger");
  ASSERT_TRUE(close && trigger);
  ASSERT_GT(close->listenerCount(), 0u);
  ASSERT_GT(trigger->listenerCount(), 0u);
  ctl().activateMenu();
  ctl().backToSelectionScreen();
  EXPECT_FALSE(panel->canExecuteAccyFunctions);
  EXPECT_EQ(close->listenerCount(), 0u) << "the panel's listeners are gone";
  EXPECT_EQ(panel->numChildren(), 0);
  EXPECT_EQ(doc->slot("acc_Menu_All"), nullptr);
  EXPECT_EQ(trigger->listenerCount(), 0u) << "the clip is cleaned up";
}

// The screen hands the panel's magazine to the weapon, whose rule gives the capacity.
TEST_F(CompanionTest, GlockCapacityFollowsThePanelsMagazine) {
  auto gun = enterWithPanel<weapons::Glock23All>(glock23Row());
  h.advance(1500);
  EXPECT_EQ(gun->magazineCapacity, 15);
  h.tap("acc_Menu_All.acc_Btn_Extd_Mag");
  h.advance(1500);
  ASSERT_EQ(panel->extendedMagEquiped(), 2);
  // An update of the menu hands the weapon the panel's magazine again.
  gun->magazineCapacity = 15;
  ctl().UpdateCheckboxes();
  EXPECT_EQ(gun->magazineCapacity, 31);
}

TEST_F(CompanionTest, QuickDrawHooks) {
  std::shared_ptr<RecordingQuickDraw> qd;
  auto gun = enterWith(m9Row(), qd);
  EXPECT_EQ(qd->QDGameActive, 2);
  EXPECT_EQ(qd->readouts, 1);
  EXPECT_EQ(store().getInt("qdGameActiveData"), 2);
  EXPECT_DOUBLE_EQ(qd->x, 819.5);
  h.advance(300);
  h.tap("qdGame");
  EXPECT_EQ(qd->QDGameActive, 1);
  EXPECT_EQ(qd->accelUpdateIntQuickDraw, games::QDGameAll::kIdleMs);
  EXPECT_EQ(gun->triggersGiven, 1);
  h.tap("qdGame");
  EXPECT_EQ(qd->accelUpdateIntQuickDraw, games::QDGameAll::kWatchMs);
  EXPECT_EQ(qd->QDGameActive, 2);
  // Hidden in the store: the next visit opens with the game idle.
  h.tap("qdGame");
  reenter(m9Row());
}

TEST_F(CompanionTest, DeagleRevertsOnlyAfterAGameAndKeepsTheRounds) {
  std::shared_ptr<RecordingShootDontShoot> game;
  auto gun = enterWith(deagleRow(), game);
  h.advance(300);
  EXPECT_GT(game->snapshots, 0);
  EXPECT_EQ(gun->magazineCapacity, 7);
  // Hidden with no game run: the weapon keeps what it has.
  gun->bulletCount = 5;
  h.tap("qdGame");
  EXPECT_EQ(game->reverts, 0);
  EXPECT_EQ(gun->bulletCount, 5);
  h.tap("qdGame");
  EXPECT_EQ(game->resets, 2);
  // A "HARD" game: its difficulty owns the ammunition while it runs.
  game->GameActive = 2;
  gun->simulateJams = true;
  gun->magazineCapacity = 7;
  gun->autoReload = false;
  gun->bulletCount = 7;
  ctl().activateMenu();
  ctl().toggleOption(Option::UnlimitedAmmo);
  EXPECT_EQ(gun->magazineCapacity, 7);
  ctl().toggleOption(Option::UnlimitedAmmo);
  ctl().deactivateMenu();
  int snaps = game->snapshots;
  gun->bulletCount = 3;  // rounds fired in the game
  h.tap("qdGame");
  EXPECT_EQ(game->reverts, 1);
  EXPECT_EQ(gun->bulletCount, 3);
  EXPECT_EQ(game->snapshots, snaps);
  EXPECT_EQ(game->GameActive, 1);
}

}  // namespace
}  // namespace tarvels::screens::testing
