#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "app/app.hpp"
#include "app/app_document.hpp"
#include "app/store_keys.hpp"
#include "platform/harness/harness.hpp"
#include "link/mollrake_example.hpp"
#include "platform/peer/memory_network.hpp"
#include "weapons/special/c4_all.hpp"

namespace tarvels::app::testing {
namespace {

// One app on a harness of its own: its own clock, store folder, sound
// recorder and drawings.
struct RunningApp {
  RunningApp() = default;
  // On a network it shares with other apps, as devices on one LAN.
  explicit RunningApp(std::shared_ptr<platform::PeerNetwork> net)
      : h(platform::HarnessOptions{.peerNetwork = std::move(net)}) {}
  platform::Harness h;
  std::unique_ptr<App> app = std::make_unique<App>(h.services());

  std::string label() { return app->document().currentFrameLabel(); }
  bool played(const std::string& sound) const {
    auto s = h.soundsPlayed();
    return std::find(s.begin(), s.end(), sound) != s.end();
  }
  // What the store file on disk holds under key, read afresh; -1 when nothing.
  std::int64_t stored(const platform::IntSetting& key) {
    auto store = h.services().openStore("tarvels");
    return store->has(key.key) ? platform::read(*store, key) : -1;
  }
};

// Two apps in one process, worked in turns as two devices would be: what one
// is shown, touched, fires and stores never reaches the other.
TEST(TwoApps, EachKeepsItsClockTouchesSoundsAndStore) {
  RunningApp a, b;
  ASSERT_NE(a.h.dataDir(), b.h.dataDir());

  // A's splash ends and it stores its first visit; B, not yet moved, is still
  // on its splash at time zero with nothing stored.
  a.h.advanceTo(3000);
  EXPECT_EQ(a.label(), "home");
  EXPECT_EQ(a.stored(keys::visitCounter), 1);
  EXPECT_EQ(b.h.nowMs(), 0);
  EXPECT_NE(b.label(), "home");
  EXPECT_EQ(b.stored(keys::visitCounter), -1);

  b.h.advanceTo(3000);
  ASSERT_EQ(b.label(), "home");
  EXPECT_EQ(a.h.nowMs(), 3000);

  // A touch on A's home opens A's carousel only.
  a.h.tap("homeSelectTarvel");
  a.h.advance(3000);
  EXPECT_EQ(a.label(), "weaponSelect");
  EXPECT_EQ(b.label(), "home");

  // A takes the 1911 (the choice is stored), seats a magazine, racks and fires.
  a.h.tap("selecitonRightArrow");
  a.h.advance(700);
  a.h.tap("selectionWeaponImgAll");
  a.h.advance(1500);
  EXPECT_EQ(a.stored(keys::lastGunSelected()), 2);
  a.h.tap("stage_Pistol.mc_hitbox_Reload");
  a.h.advance(500);
  a.h.slide(1, "stage_Pistol.mc_hitbox_Safe", "stage_Pistol.mc_hitbox_Semi", 200);
  a.h.advance(300);
  a.h.drag(2, "stage_Pistol.mc_ChargingHandle", -250, 0, 300);
  a.h.advance(400);
  a.h.clearRecords();
  b.h.clearRecords();
  a.h.tap("stage_Pistol.mc_hitbox_Trigger");
  a.h.advance(100);
  EXPECT_TRUE(a.played("M9Shot"));
  EXPECT_TRUE(b.h.soundsPlayed().empty());
  EXPECT_EQ(b.h.nowMs(), 3000);
  EXPECT_EQ(b.label(), "home");
  EXPECT_EQ(b.stored(keys::lastGunSelected()), -1);

  // B is worked meanwhile and stores a choice of its own; A's screen, sounds
  // and store stay as they were.
  b.h.tap("homeSelectTarvel");
  b.h.advance(3000);
  ASSERT_EQ(b.label(), "weaponSelect");
  b.h.tap("selecitonRightArrow");
  b.h.advance(700);
  b.h.tap("selecitonRightArrow");
  b.h.advance(700);
  b.h.tap("selectionWeaponImgAll");
  b.h.advance(1500);
  EXPECT_EQ(b.stored(keys::lastGunSelected()), 3);
  EXPECT_EQ(a.stored(keys::lastGunSelected()), 2);
  EXPECT_EQ(a.label(), "weapon01");
  EXPECT_EQ(a.h.nowMs(), 10000);  // where its own steps left it
  EXPECT_FALSE(b.played("M9Shot"));
}

// Two devices on one network, each on its C4 screen, each with its link row
// as given: A swipes its charge away, arms, opens the cover and fires; its
// charge never blows, B's does, and only while B's row is on.
struct C4Pair : ::testing::Test {
  std::shared_ptr<platform::MemoryNetwork> net = std::make_shared<platform::MemoryNetwork>();
  RunningApp a{net}, b{net};

  // Both apps in step, 5 ms at a time, as two devices running side by side;
  // first the one behind (a gesture runs one device's clock alone) catches up.
  void advance(double ms) {
    const double t = std::max(a.h.nowMs(), b.h.nowMs());
    a.h.advanceTo(t);
    b.h.advanceTo(t);
    for (double t = 0; t < ms; t += 5) {
      a.h.advance(5);
      b.h.advance(5);
    }
  }
  // Both to the C4 screen side by side, then the link row on where asked, and Saved.
  void toC4(bool aLinked, bool bLinked) {
    advance(3000);
    auto each = [&](auto step, double ms) {
      step(a);
      step(b);
      advance(ms);
    };
    each([](RunningApp& d) { d.h.tap("homeSelectTarvel"); }, 3000);
    for (int i = 0; i < 2; ++i) each([](RunningApp& d) { d.h.tap("selecitonLeftArrow"); }, 700);
    each([](RunningApp& d) { d.h.tap("selectionWeaponImgAll"); }, 1500);
    ASSERT_EQ(a.label(), "weapon22");
    ASSERT_EQ(b.label(), "weapon22");
    each([](RunningApp& d) { d.h.tap("gear_Settings"); }, 400);
    for (auto [d, on] : {std::pair{&a, aLinked}, std::pair{&b, bLinked}}) {
      d->h.tap("settings_Menu_All_C4.settings_tab_02");
      if (on) d->h.tap("settings_Menu_All_C4.settings_tab_Options_02.settings_btn_MultiDevice");
      d->h.tap("settings_Menu_All_C4.settings_btn_Save");
    }
    advance(1500);  // they meet
  }
  static std::shared_ptr<weapons::C4All> charge(RunningApp& d) {
    return d.app->document().slotAs<weapons::C4All>("stage_C4");
  }
  void detonateOnA() {
    a.h.drag(1, "stage_C4.mc_Charge", 120, 0, 200);
    advance(1500);

    a.h.drag(2, "stage_C4.mc_Detonator.hitbox_Toggle", 0, -40, 200);
    advance(300);
    a.h.slide(3, "stage_C4.mc_Detonator.mc_hitbox_Safe", "stage_C4.mc_Detonator.mc_hitbox_Semi", 200);
    advance(300);
    a.h.clearRecords();
    b.h.clearRecords();
    a.h.tap("stage_C4.mc_Detonator.hitbox_Fire", 4);
    advance(1500);
  }
};

TEST_F(C4Pair, TheDetonatorBlowsTheLinkedChargeOnly) {
  toC4(true, true);
  a.h.drag(1, "stage_C4.mc_Charge", 120, 0, 200);
  advance(1500);
  auto ca = charge(a), cb = charge(b);
  EXPECT_TRUE(ca->primaryController);
  EXPECT_TRUE(cb->chargeDropped) << "B's charge is locked";
  EXPECT_TRUE(cb->mc_Green_Light_Group->visible);
  EXPECT_FALSE(cb->mc_Green_Light_Group->isPlaying());
  a.h.drag(2, "stage_C4.mc_Detonator.hitbox_Toggle", 0, -40, 200);
  advance(300);
  EXPECT_TRUE(cb->toggleOn);
  EXPECT_TRUE(cb->mc_Green_Light_Group->isPlaying());
  a.h.slide(3, "stage_C4.mc_Detonator.mc_hitbox_Safe", "stage_C4.mc_Detonator.mc_hitbox_Semi", 200);
  advance(300);
  EXPECT_EQ(cb->firingMode, "semi");
  a.h.clearRecords();
  b.h.clearRecords();
  a.h.tap("stage_C4.mc_Detonator.hitbox_Fire", 4);
  // A, the detonator: reset at 0.5 s, its fresh charge sliding in from 0.55 s.
  advance(480);
  EXPECT_FALSE(ca->hasReset);
  advance(40);
  EXPECT_TRUE(ca->hasReset);
  EXPECT_DOUBLE_EQ(ca->mc_Charge->alpha, 0);
  advance(50);
  EXPECT_DOUBLE_EQ(ca->mc_Charge->x, ca->chargeInitialX - 700);
  advance(1500);
  EXPECT_DOUBLE_EQ(ca->mc_Charge->x, ca->chargeInitialX);
  EXPECT_FALSE(ca->primaryController);
  EXPECT_FALSE(a.played("c4_Explosion"));
  // B: the blast, then a charge of its own again.
  EXPECT_TRUE(b.played("c4_Explosion"));
  EXPECT_FALSE(cb->chargeDropped || cb->toggleOn);
  advance(200);
  EXPECT_DOUBLE_EQ(cb->mc_Charge->x, cb->chargeInitialX);
}

// Both swipe at the same moment: each gets the other's lock, and the device
// with the lower group address stays the detonator.
TEST_F(C4Pair, CrossingSwipesLeaveOneDetonator) {
  toC4(true, true);
  a.h.drag(1, "stage_C4.mc_Charge", 120, 0, 200);
  b.h.drag(1, "stage_C4.mc_Charge", 120, 0, 200);
  advance(1500);
  auto ca = charge(a), cb = charge(b);
  ASSERT_NE(ca->primaryController, cb->primaryController);
  auto* lower = ca->primaryController ? &a : &b;
  auto* higher = lower == &a ? &b : &a;
  auto addr = [](RunningApp& d) {
    return d.app->document().linkController<link::MollrakeExample>()->messenger()->peerID;
  };
  EXPECT_LT(addr(*lower), addr(*higher));
  EXPECT_TRUE(charge(*higher)->mc_Green_Light_Group->visible);
  EXPECT_DOUBLE_EQ(charge(*higher)->mc_Charge->alpha, 1) << "its swiped charge came back, locked";
}

// The detonator leaves its screen: the charge it locked is free again.
TEST_F(C4Pair, AChargeIsFreedWhenItsDetonatorLeaves) {
  toC4(true, true);
  a.h.drag(1, "stage_C4.mc_Charge", 120, 0, 200);
  advance(1500);
  ASSERT_TRUE(charge(b)->chargeDropped);
  a.h.tap("gear_Settings");
  advance(400);
  a.h.tap("settings_Menu_All_C4.settings_btn_Back");
  advance(500);
  EXPECT_FALSE(charge(b)->chargeDropped);
  EXPECT_FALSE(charge(b)->mc_Green_Light_Group->visible);
  b.h.drag(1, "stage_C4.mc_Charge", 120, 0, 200);
  EXPECT_TRUE(charge(b)->chargeDropped);
}

TEST_F(C4Pair, ADeviceWhoseRowIsOffBlowsNothing) {
  toC4(true, false);
  detonateOnA();
  EXPECT_FALSE(a.played("c4_Explosion"));
  EXPECT_TRUE(b.h.soundsPlayed().empty());
}

}  // namespace
}  // namespace tarvels::app::testing
