#include "accessories/panel_companion.hpp"
#include "games/quick_draw_game.hpp"
#include "games/shoot_dont_shoot_game.hpp"
#include "screen_fixture.hpp"
#include "weapons/handguns/glock23_all.hpp"

namespace tarvels::screens::testing {
namespace {

// A panel that records what the screen does to it, worked as every panel is.
struct FakePanel : accessories::PanelCompanion {
  FakePanel() {
    body = std::make_shared<platform::MovieClip>();
    body->name = "acc_Menu_All";
    close = std::make_shared<platform::MovieClip>();
    platform::ShapeDef s;
    s.kind = platform::ShapeDef::Kind::Rect;
    s.w = 60, s.h = 40;
    s.fill = platform::Paint::solid({1, 1, 1, 1});
    close->graphics = {s};
    close->name = "acc_Btn_Equip";
    close->x = 10;
    body->addChild(close);
  }
  std::shared_ptr<platform::DisplayObject> display() const override { return body; }
  void setLeftyFlip(bool v) override { lefty = v; }
  std::shared_ptr<platform::DisplayObject> closeButton() const override { return close; }
  int extendedMagEquiped() const override { return mag; }

  std::shared_ptr<platform::MovieClip> body, close;
  bool lefty = false, guard = true;
  int mag = 1, cleanups = 0;

 protected:
  void setGuard(bool v) override { guard = v; }
  void killPending(platform::TweenEngine&) override {}
  void cleanup() override { ++cleanups; }
};

// The quick-draw game, worked as its base says, recording its readouts and rates.
struct FakeQuickDraw : games::QuickDrawGameBase {
  explicit FakeQuickDraw(platform::Runtime& rt) : QuickDrawGameBase(rt, kFakeGameSymbol) { name = "QD_Game_All"; }
  void traceTimerResults() override {}

  int readouts = 0;
  std::string accel;

 protected:
  void onSetUp() override {}
  void readyWeaponReadout() override { ++readouts; }
  void slowDownAccelRate() override { accel = "idle"; }
  void speedUpAccelRate() override { accel = "100ms"; }
};

// The shoot/don't-shoot game, worked as its base says, recording its menu
// resets and its snapshots of the weapon.
struct FakeShootDontShoot : games::ShootDontShootGameBase {
  explicit FakeShootDontShoot(platform::Runtime& rt) : ShootDontShootGameBase(rt, kFakeGameSymbol) {
    name = "FoF_Game_All";
  }
  void traceTimerResults() override {}

  struct Snap {
    bool jams = true;
    int capacity = 0;
    bool autoReload = false;
    double count = 0;
  } snap;
  int resets = 0, snapshots = 0, reverts = 0;

 protected:
  void onSetUp() override {}
  void resetMainMenu() override {
    GameActive = 1;
    ++resets;
  }
  void updateSnapshot() override {
    ++snapshots;
    auto& gun = site().weapon();
    snap = {gun.simulateJams, gun.magazineCapacity, gun.autoReload, gun.bulletCount};
  }
  // As the game does: the settings come back, the rounds in the weapon stay.
  void revertSnapshot() override {
    ++reverts;
    auto& gun = site().weapon();
    gun.simulateJams = snap.jams;
    gun.magazineCapacity = snap.capacity;
    gun.autoReload = snap.autoReload;
  }
  void companionHidden() override {}
};

struct CompanionTest : ScreenTest {
  template <class Clip = TestClip>
  std::shared_ptr<Clip> enterWith(const WeaponMenuConfig& row, std::shared_ptr<Companion> comp) {
    auto c = std::static_pointer_cast<Clip>(weapons::clipFactoryOf<Clip>()(h.runtime(), row));
    doc->enter(row, c, comp);
    buildWeaponScreen(*doc, row);
    return c;
  }
  template <class Clip = TestClip>
  std::shared_ptr<Clip> enterWithPanel(const WeaponMenuConfig& row) {
    panel = std::make_shared<FakePanel>();
    return enterWith<Clip>(row, panel);
  }
  std::shared_ptr<FakePanel> panel;
};

TEST_F(CompanionTest, ShownStateIsStoredAndFlushedAtOnce) {
  enterWithPanel(glock23Row());
  EXPECT_TRUE(panel->body->visible);
  EXPECT_EQ(store().getInt("accMenuActiveGlock23Data"), 2);
  EXPECT_FALSE(store().hasUnflushedChanges());
  EXPECT_FALSE(panel->body->mouseEnabled);
  EXPECT_DOUBLE_EQ(panel->body->x, 767);
  h.advance(300);
  h.tap("qdGame");
  EXPECT_FALSE(panel->body->visible);
  EXPECT_EQ(store().getInt("accMenuActiveGlock23Data"), 1);
  EXPECT_FALSE(store().hasUnflushedChanges());
  // Not part of the menu's transaction: Cancel leaves it hidden.
  ctl().activateMenu();
  ctl().cancelOptions();
  EXPECT_FALSE(panel->body->visible);
  h.tap("qdGame");
  panel->body->x = 0;  // the close button's place, whatever the hand
  panel->close->visible = true;
  h.advanceFrames(1);
  h.tap("acc_Menu_All.acc_Btn_Equip");
  EXPECT_FALSE(panel->body->visible);
  EXPECT_EQ(store().getInt("accMenuActiveGlock23Data"), 1);
}

TEST_F(CompanionTest, HandMovesPanelAndButtonAndDimDimsOnlyTheButton) {
  enterWithPanel(kim1911Row());
  h.advance(300);
  ctl().activateMenu();
  ctl().switchLeftyFlip();
  EXPECT_DOUBLE_EQ(panel->body->x, 257);
  EXPECT_TRUE(panel->lefty);
  EXPECT_DOUBLE_EQ(h.find("qdGame")->x, 76.5);
  ctl().switchDimGear();
  EXPECT_DOUBLE_EQ(h.find("qdGame")->alpha, 0.2);
  EXPECT_DOUBLE_EQ(panel->body->alpha, 1);
  ctl().cancelOptions();
  EXPECT_DOUBLE_EQ(panel->body->x, 767);
  EXPECT_FALSE(panel->lefty);
}

TEST_F(CompanionTest, PanelIsTornDownBeforeTheClip) {
  auto gun = enterWithPanel(glock23Row());
  ctl().activateMenu();
  ctl().backToSelectionScreen();
  EXPECT_FALSE(panel->guard);
  EXPECT_EQ(panel->cleanups, 1);
  EXPECT_EQ(panel->body->numChildren(), 0);
  EXPECT_EQ(doc->slot("acc_Menu_All"), nullptr);
  EXPECT_EQ(gun->cleanups, 1);
}

// The screen hands the panel's magazine to the weapon, whose rule gives the capacity.
TEST_F(CompanionTest, GlockCapacityFollowsThePanelsMagazine) {
  auto gun = enterWithPanel<weapons::Glock23All>(glock23Row());
  EXPECT_EQ(gun->magazineCapacity, 15);
  panel->mag = 2;
  ctl().UpdateCheckboxes();
  EXPECT_EQ(gun->magazineCapacity, 31);
}

TEST_F(CompanionTest, QuickDrawHooks) {
  auto qd = std::make_shared<FakeQuickDraw>(h.runtime());
  auto gun = enterWith(m9Row(), qd);
  EXPECT_EQ(qd->QDGameActive, 2);
  EXPECT_EQ(qd->readouts, 1);
  EXPECT_EQ(store().getInt("qdGameActiveData"), 2);
  EXPECT_DOUBLE_EQ(qd->x, 819.5);
  h.advance(300);
  h.tap("qdGame");
  EXPECT_EQ(qd->QDGameActive, 1);
  EXPECT_EQ(qd->accel, "idle");
  EXPECT_EQ(gun->triggersGiven, 1);
  h.tap("qdGame");
  EXPECT_EQ(qd->accel, "100ms");
  EXPECT_EQ(qd->QDGameActive, 2);
  // Hidden in the store: the next visit opens with the game idle.
  h.tap("qdGame");
  reenter(m9Row());
}

TEST_F(CompanionTest, DeagleRevertsOnlyAfterAGameAndKeepsTheRounds) {
  auto game = std::make_shared<FakeShootDontShoot>(h.runtime());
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
