/*
 * Checks how stored values become a screen's settings and go back again, without building a
 * screen. The tests put raw values in the store, load them through loadScreenSettings for a
 * weapon's row, and compare the result with what was stored or with the row's defaults. Options
 * are judged one by one, while a zoom layout stands or falls as a group. Each load reads the store
 * anew, so a test can change keys and load again, but keys it set earlier stay until overwritten.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/harness/harness.hpp"
#include "screen_rows.hpp"
#include "screens/screen_keys.hpp"
#include "screens/screen_settings.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::screens {
namespace {

using platform::StoreValue;

struct StoreTest : ::testing::Test {
  // Declared before the store because the store is opened from its services. No drawings are
  // loaded, as only rows and keys are used.
  platform::Harness h{{.loadAssets = false}};
  std::unique_ptr<platform::SettingsStore> store = h.services().openStore("tarvels");
};

TEST_F(StoreTest, EmptyStoreGivesTheRowsDefaults) {
  // 1024 is the stage width and 540 the overlay's default height, which comes back as
  // warningSymbolY below.
  auto s = loadScreenSettings(*store, pistolRow(), 1024, 540);
  EXPECT_EQ(s.showHints, 1);
  EXPECT_EQ(s.dimGear, 2);
  EXPECT_EQ(s.leftyFlip, 2);
  EXPECT_EQ(s.rotate180, 1);
  EXPECT_EQ(s.option(Option::UnlimitedAmmo), 2);
  EXPECT_EQ(s.option(Option::SimulateJams), 1);
  EXPECT_EQ(s.option(Option::EnableCameraFlash), 2);
  EXPECT_EQ(s.option(Option::AutoReload), 2);
  EXPECT_EQ(s.option(Option::SmokeEffects), 2);
  EXPECT_EQ(s.option(Option::UseAccelerometer), 1);
  // The order is x, flipped x, y, width, height. The flipped x mirrors the first across the stage:
  // 1024 - 595 = 429.
  EXPECT_EQ(s.tight, (ZoomLayout{595, 429, 375, 2133.42, 2681.04}));
  EXPECT_EQ(s.wide, (ZoomLayout{600.35, 1024 - 600.35, 295.95, 1407, 1768.2}));
  EXPECT_DOUBLE_EQ(s.warningSymbolX, 698.1);
  EXPECT_DOUBLE_EQ(s.warningSymbolY, 540);
  // The revolver has no jams row at all.
  auto r = loadScreenSettings(*store, revolverRow(), 1024, 540);
  // Looks for the entry itself, since an option the row lacks is left out of the map rather than
  // given a default.
  EXPECT_FALSE(r.options.count(Option::SimulateJams));
}

// The default rule: a falsy, out-of-range or wrongly kinded value is the default.
TEST_F(StoreTest, DefaultRulePerOption) {
  // The same value goes under three keys whose defaults differ, so a fallback can be told from a
  // value that was read. A stored 1 gives 1, 1, 1 and a stored 2 gives 2, 2, 2, but a 3 falls back
  // to 1, 1, 2. The number 2.0 counts as 2, while true does not count as 1.
  struct Case {
    StoreValue stored;
    int expectedJams;   // default 1
    int expectedAccel;  // default 1
    int expectedSmoke;  // default 2
  };
  const Case cases[] = {
      {StoreValue(std::int64_t{0}), 1, 1, 2},  {StoreValue(false), 1, 1, 2},
      {StoreValue(std::string()), 1, 1, 2},    {StoreValue(std::int64_t{1}), 1, 1, 1},
      {StoreValue(std::int64_t{2}), 2, 2, 2},  {StoreValue(2.0), 2, 2, 2},
      {StoreValue(std::int64_t{3}), 1, 1, 2},  {StoreValue(true), 1, 1, 2},
      {StoreValue(std::numeric_limits<double>::quiet_NaN()), 1, 1, 2},
  };
  for (const auto& c : cases) {
    store->set("simulateJamsPistolData", c.stored);
    store->set("useAccelerometerPistolData", c.stored);
    store->set("smokeEffectsPistolData", c.stored);
    auto s = loadScreenSettings(*store, pistolRow(), 1024, 540);
    EXPECT_EQ(s.option(Option::SimulateJams), c.expectedJams);
    EXPECT_EQ(s.option(Option::UseAccelerometer), c.expectedAccel);
    EXPECT_EQ(s.option(Option::SmokeEffects), c.expectedSmoke);
  }
}

TEST_F(StoreTest, LayoutGroupIsReadWholeOrNotAtAll) {
  // The values must follow the order of kTightFamilies, as each is stored under the family at its
  // own index.
  auto setGroup = [&](double x, double fx, double y, double w, double hh) {
    const double v[5] = {x, fx, y, w, hh};
    for (int i = 0; i < 5; ++i) store->setNumber(keys::perWeapon(keys::kTightFamilies[i], "Pistol"), v[i]);
  };
  const ZoomLayout preset{595, 429, 375, 2133.42, 2681.04};
  setGroup(300, 700, 200, 1000, 1200);
  EXPECT_EQ(loadScreenSettings(*store, pistolRow(), 1024, 540).tight, (ZoomLayout{300, 700, 200, 1000, 1200}));
  // A weapon saved at the left edge (x 0) takes the whole preset, size included.
  setGroup(0, 700, 200, 1000, 1200);
  EXPECT_EQ(loadScreenSettings(*store, pistolRow(), 1024, 540).tight, preset);
  // Values that are not finite and positive, or beyond what the screen can show (a
  // weapon scaled out of sight, or a point size no font can take), never place or size it.
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // Sizes are kept from 64 to 8192, so 63 and 8192.5 fall just outside. One field is bad at a time
  // and the others are valid, so each size has to be refused on its own account.
  for (double bad : {-5.0, 0.0, inf, nan, 1e9, 1e6, 8192.5, 63.0}) {
    setGroup(300, 700, 200, bad, 1200);
    EXPECT_EQ(loadScreenSettings(*store, pistolRow(), 1024, 540).tight, preset) << "width " << bad;
    setGroup(300, 700, 200, 1000, bad);
    EXPECT_EQ(loadScreenSettings(*store, pistolRow(), 1024, 540).tight, preset) << "height " << bad;
  }
  // Positions have a lower ceiling than sizes: 4096 is kept and 4096.5 is not.
  for (double bad : {-5.0, inf, nan, 1e6, 4096.5}) {
    setGroup(bad, 700, 200, 1000, 1200);
    EXPECT_EQ(loadScreenSettings(*store, pistolRow(), 1024, 540).tight, preset) << "x " << bad;
    setGroup(300, 700, bad, 1000, 1200);
    EXPECT_EQ(loadScreenSettings(*store, pistolRow(), 1024, 540).tight, preset) << "y " << bad;
  }
  // The edges of what can be shown are kept.
  setGroup(4096, 1, 4096, 64, 8192);
  EXPECT_EQ(loadScreenSettings(*store, pistolRow(), 1024, 540).tight, (ZoomLayout{4096, 1, 4096, 64, 8192}));
  // The wide group is untouched by the tight keys.
  EXPECT_EQ(loadScreenSettings(*store, pistolRow(), 1024, 540).wide.x, 600.35);
}

TEST_F(StoreTest, OverlayAtXZeroReturnsToItsDefault) {
  store->setNumber("warningSymbolXPistolData", 0.0);
  store->setNumber("warningSymbolYPistolData", 100.0);
  auto s = loadScreenSettings(*store, pistolRow(), 1024, 540);
  // The zero x discards the stored y of 100 as well, so the overlay goes back to its default place
  // as a pair.
  EXPECT_DOUBLE_EQ(s.warningSymbolX, 698.1);
  EXPECT_DOUBLE_EQ(s.warningSymbolY, 540);
  // Only x is written again. The y of 100 then shows up, so the earlier load had passed over it
  // without erasing it.
  store->setNumber("warningSymbolXPistolData", 20.0);
  s = loadScreenSettings(*store, pistolRow(), 1024, 540);
  EXPECT_DOUBLE_EQ(s.warningSymbolX, 20);
  EXPECT_DOUBLE_EQ(s.warningSymbolY, 100);
}

TEST_F(StoreTest, SaveWritesTheRowsKeysOnly) {
  auto s = loadScreenSettings(*store, revolverRow(), 1024, 540);
  s.options[Option::UnlimitedAmmo] = 1;
  writeOptionKeys(*store, revolverRow(), s);
  EXPECT_EQ(store->getInt("unlimitedAmmoRevolverData"), 1);
  // The revolver's row has no jams option, so saving must not create a key for it.
  EXPECT_FALSE(store->has("simulateJamsRevolverData"));
  // The global keys carry no weapon tag and are written along with the row's own, here with the
  // default just loaded.
  EXPECT_EQ(store->getInt("rotate180Data"), 1);
  auto g = loadScreenSettings(*store, glock23Row(), 1024, 540);
  g.options[Option::EnableFlickerFlash] = 1;
  writeOptionKeys(*store, glock23Row(), g);
  EXPECT_EQ(store->getInt("enableFlickerFlashGlock23Data"), 1);
}

}  // namespace
}  // namespace tarvels::screens
