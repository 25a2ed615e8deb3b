#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "app/app.hpp"
#include "app/store_keys.hpp"
#include "platform/harness/harness.hpp"

namespace tarvels::app::testing {
namespace {

// One app on a harness of its own: its own clock, store folder, sound
// recorder and drawings.
struct RunningApp {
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
  EXPECT_EQ(a.stored(keys::lastGunSelected), 2);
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
  EXPECT_EQ(b.stored(keys::lastGunSelected), -1);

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
  EXPECT_EQ(b.stored(keys::lastGunSelected), 3);
  EXPECT_EQ(a.stored(keys::lastGunSelected), 2);
  EXPECT_EQ(a.label(), "weapon01");
  EXPECT_EQ(a.h.nowMs(), 10000);  // where its own steps left it
  EXPECT_FALSE(b.played("M9Shot"));
}

}  // namespace
}  // namespace tarvels::app::testing
