#include "screen_fixture.hpp"
#include "weapons/handguns/glock23_all.hpp"

namespace tarvels::screens::testing {
namespace {

// A companion that records what the screen does to it, as a panel and as a game.
struct FakeCompanion : Companion, PanelRole, GameRole {
  FakeCompanion() {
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
  PanelRole* panel() override { return this; }
  GameRole* game() override { return this; }
  void setLeftyFlip(bool v) override { lefty = v; }
  std::shared_ptr<platform::DisplayObject> closeButton() const override { return close; }
  void setGuard(bool v) override { guard = v; }
  void cleanup() override { ++cleanups; }
  int extendedMagEquiped() const override { return mag; }
  int activeFlag() const override { return active; }
  void setActiveFlag(int v) override { active = v; }
  void readyWeaponReadout() override { ++readouts; }
  void slowDownAccelRate() override { accel = "idle"; }
  void speedUpAccelRate() override { accel = "100ms"; }
  void resetMainMenu() override {
    active = 1;
    ++resets;
  }
  void updateSnapshot() override {
    ++snapshots;
    snap = {gun->simulateJams, gun->magazineCapacity, gun->autoReload, gun->bulletCount};
  }
  // As the game does: the settings come back, the rounds in the weapon stay.
  void revertSnapshot() override {
    ++reverts;
    gun->simulateJams = snap.jams;
    gun->magazineCapacity = snap.capacity;
    gun->autoReload = snap.autoReload;
  }

  std::shared_ptr<platform::MovieClip> body, close;
  weapons::WeaponClip* gun = nullptr;
  struct Snap {
    bool jams = true;
    int capacity = 0;
    bool autoReload = false;
    double count = 0;
  } snap;
  bool lefty = false, guard = true;
  int mag = 1, active = 0, cleanups = 0, readouts = 0, resets = 0, snapshots = 0, reverts = 0;
  std::string accel;
};

struct CompanionTest : ScreenTest {
  template <class Clip = TestClip>
  std::shared_ptr<Clip> enterWith(const WeaponMenuConfig& row) {
    comp = std::make_shared<FakeCompanion>();
    auto c = std::static_pointer_cast<Clip>(weapons::clipFactoryOf<Clip>()(h.runtime(), row));
    comp->gun = c.get();
    doc->enter(row, c, comp);
    buildWeaponScreen(*doc, row);
    return c;
  }
  std::shared_ptr<FakeCompanion> comp;
};

TEST_F(CompanionTest, ShownStateIsStoredAndFlushedAtOnce) {
  enterWith(glock23Row());
  EXPECT_TRUE(comp->body->visible);
  EXPECT_EQ(store().getInt("accMenuActiveGlock23Data"), 2);
  EXPECT_FALSE(store().hasUnflushedChanges());
  EXPECT_FALSE(comp->body->mouseEnabled);
  EXPECT_DOUBLE_EQ(comp->body->x, 767);
  h.advance(300);
  h.tap("qdGame");
  EXPECT_FALSE(comp->body->visible);
  EXPECT_EQ(store().getInt("accMenuActiveGlock23Data"), 1);
  EXPECT_FALSE(store().hasUnflushedChanges());
  // Not part of the menu's transaction: Cancel leaves it hidden.
  ctl().activateMenu();
  ctl().cancelOptions();
  EXPECT_FALSE(comp->body->visible);
  h.tap("qdGame");
  comp->body->x = 0;  // the close button's place, whatever the hand
  comp->close->visible = true;
  h.advanceFrames(1);
  h.tap("acc_Menu_All.acc_Btn_Equip");
  EXPECT_FALSE(comp->body->visible);
  EXPECT_EQ(store().getInt("accMenuActiveGlock23Data"), 1);
}

TEST_F(CompanionTest, HandMovesPanelAndButtonAndDimDimsOnlyTheButton) {
  enterWith(kim1911Row());
  h.advance(300);
  ctl().activateMenu();
  ctl().switchLeftyFlip();
  EXPECT_DOUBLE_EQ(comp->body->x, 257);
  EXPECT_TRUE(comp->lefty);
  EXPECT_DOUBLE_EQ(h.find("qdGame")->x, 76.5);
  ctl().switchDimGear();
  EXPECT_DOUBLE_EQ(h.find("qdGame")->alpha, 0.2);
  EXPECT_DOUBLE_EQ(comp->body->alpha, 1);
  ctl().cancelOptions();
  EXPECT_DOUBLE_EQ(comp->body->x, 767);
  EXPECT_FALSE(comp->lefty);
}

TEST_F(CompanionTest, PanelIsTornDownBeforeTheClip) {
  auto gun = enterWith(glock23Row());
  ctl().activateMenu();
  ctl().backToSelectionScreen();
  EXPECT_FALSE(comp->guard);
  EXPECT_EQ(comp->cleanups, 1);
  EXPECT_EQ(comp->body->numChildren(), 0);
  EXPECT_EQ(doc->slot("acc_Menu_All"), nullptr);
  EXPECT_EQ(gun->cleanups, 1);
}

// The screen hands the panel's magazine to the weapon, whose rule gives the capacity.
TEST_F(CompanionTest, GlockCapacityFollowsThePanelsMagazine) {
  auto gun = enterWith<weapons::Glock23All>(glock23Row());
  EXPECT_EQ(gun->magazineCapacity, 15);
  comp->mag = 2;
  ctl().UpdateCheckboxes();
  EXPECT_EQ(gun->magazineCapacity, 31);
}

TEST_F(CompanionTest, QuickDrawHooks) {
  auto gun = enterWith(m9Row());
  EXPECT_EQ(comp->active, 2);
  EXPECT_EQ(comp->readouts, 1);
  EXPECT_EQ(store().getInt("qdGameActiveData"), 2);
  EXPECT_DOUBLE_EQ(comp->body->x, 819.5);
  h.advance(300);
  h.tap("qdGame");
  EXPECT_EQ(comp->active, 1);
  EXPECT_EQ(comp->accel, "idle");
  EXPECT_EQ(gun->triggersGiven, 1);
  h.tap("qdGame");
  EXPECT_EQ(comp->accel, "100ms");
  EXPECT_EQ(comp->active, 2);
  // Hidden in the store: the next visit opens with the game idle.
  h.tap("qdGame");
  reenter(m9Row());
}

TEST_F(CompanionTest, DeagleRevertsOnlyAfterAGameAndKeepsTheRounds) {
  auto gun = enterWith(deagleRow());
  h.advance(300);
  EXPECT_GT(comp->snapshots, 0);
  EXPECT_EQ(gun->magazineCapacity, 7);
  // Hidden with no game run: the weapon keeps what it has.
  gun->bulletCount = 5;
  h.tap("qdGame");
  EXPECT_EQ(comp->reverts, 0);
  EXPECT_EQ(gun->bulletCount, 5);
  h.tap("qdGame");
  EXPECT_EQ(comp->resets, 2);
  // A "HARD" game: its difficulty owns the ammunition while it runs.
  comp->active = 2;
  gun->simulateJams = true;
  gun->magazineCapacity = 7;
  gun->autoReload = false;
  gun->bulletCount = 7;
  ctl().activateMenu();
  ctl().toggleOption(Option::UnlimitedAmmo);
  EXPECT_EQ(gun->magazineCapacity, 7);
  ctl().toggleOption(Option::UnlimitedAmmo);
  ctl().deactivateMenu();
  int snaps = comp->snapshots;
  gun->bulletCount = 3;  // rounds fired in the game
  h.tap("qdGame");
  EXPECT_EQ(comp->reverts, 1);
  EXPECT_EQ(gun->bulletCount, 3);
  EXPECT_EQ(comp->snapshots, snaps);
  EXPECT_EQ(comp->active, 1);
}

}  // namespace
}  // namespace tarvels::screens::testing
