/*
 * Checks the readers that return a given default when a stored value is unset, of the wrong kind
 * or out of range. The tests start from isUnset, go on to the single-value readers, then to the
 * setting tables that bundle a key with its default and range, and end with readGroup, where the
 * first key decides for the whole group. Stores are filled in memory, and some are also flushed
 * and opened again to show that the rules hold for values read back from the file.
 */
#include "platform/store/default_read.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "store_test_util.hpp"

using namespace tarvels::platform;
using namespace store_test;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

// Zero is compared exactly, with no tolerance: 5e-324, the smallest positive double, counts as
// set, while both zeros and a NaN of either sign do not. Text is unset only when empty, so "0",
// "false" and a space are real values.
TEST(DefaultRead, WhatCountsAsUnset) {
  struct Case {
    const char* what;
    std::optional<StoreValue> value;
    bool unset;
  } cases[] = {
      {"absent", std::nullopt, true},
      {"integer 0", std::int64_t{0}, true},
      {"integer 1", std::int64_t{1}, false},
      {"integer -1", std::int64_t{-1}, false},
      {"number 0", 0.0, true},
      {"number -0", -0.0, true},
      {"NaN", kNaN, true},
      {"negative NaN", -kNaN, true},
      {"number 0.5", 0.5, false},
      {"tiny number", 5e-324, false},
      {"infinity", kInf, false},
      {"false", false, true},
      {"true", true, false},
      {"empty text", std::string(), true},
      {"text 0", std::string("0"), false},
      {"text false", std::string("false"), false},
      {"text space", std::string(" "), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isUnset(c.value), c.unset) << c.what;
    // The pointer form gets null for an absent value and must agree with the optional form.
    EXPECT_EQ(isUnset(c.value ? &*c.value : nullptr), c.unset) << c.what;
  }
}

// A stored false is the same as no value, so with a default of true it reads as true. The findSet
// readers take no default and return nullopt, which lets a caller tell unset from a value equal to
// the default.
TEST(DefaultRead, EveryUnsetFormReadsAsTheDefaultForEveryReader) {
  struct Case {
    const char* what;
    std::optional<StoreValue> stored;
  } cases[] = {{"absent", std::nullopt},
               {"integer 0", std::int64_t{0}},
               {"number 0", 0.0},
               {"number -0", -0.0},
               {"NaN", kNaN},
               {"false", false},
               {"empty text", std::string()}};
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  for (const auto& c : cases) {
    // Without this the absent case, which sets nothing, would depend on what was stored before it.
    s.remove("k");
    if (c.stored) s.set("k", *c.stored);
    EXPECT_EQ(readInt(s, "k", 7), 7) << c.what;
    EXPECT_EQ(readInt(s, "k", 1, 1, 4), 1) << c.what;
    EXPECT_EQ(readNumber(s, "k", 2.5), 2.5) << c.what;
    EXPECT_EQ(readBool(s, "k", true), true) << c.what;
    EXPECT_EQ(readBool(s, "k", false), false) << c.what;
    EXPECT_EQ(readText(s, "k", "M1911"), "M1911") << c.what;
    EXPECT_EQ(findSetInt(s, "k"), std::nullopt) << c.what;
    EXPECT_EQ(findSetNumber(s, "k"), std::nullopt) << c.what;
    EXPECT_EQ(findSetText(s, "k"), std::nullopt) << c.what;
  }
}

// The two number kinds convert where nothing is lost: a stored 2.0 reads as the integer 2, and a
// stored -4 as the number -4.0.
TEST(DefaultRead, SetValuesOfTheRightKindAndRangeAreRead) {
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  s.set("rotate180Data", 3);
  s.set("tightZoomXPistolData", 595.5);
  s.set("hasRated", true);
  s.set("gun01Name", "Old Faithful");
  s.set("wholeNumber", 2.0);
  s.set("intAsNumber", -4);
  EXPECT_EQ(readInt(s, "rotate180Data", 1, 1, 4), 3);
  EXPECT_EQ(readNumber(s, "tightZoomXPistolData", 595), 595.5);
  EXPECT_TRUE(readBool(s, "hasRated", false));
  EXPECT_EQ(readText(s, "gun01Name", "M1911"), "Old Faithful");
  EXPECT_EQ(readInt(s, "wholeNumber", 1, 1, 4), 2);
  EXPECT_EQ(readNumber(s, "intAsNumber", 0), -4.0);
}

// One stored value is judged by each reader on its own terms: 5 is above the integer range 1 to 4
// and gives the default 1, but lies within 0 to 100 and reads as 5.0. A fraction is not rounded,
// so 2.5 gives the integer default, and digits in a text are not parsed. The 1 expected for a
// stored true is the default, not a conversion.
TEST(DefaultRead, WrongKindsAndOutOfRangeValuesReadAsTheDefault) {
  struct Case {
    const char* what;
    StoreValue stored;
    std::int64_t asInt;  // readInt(k, 1, 1, 4)
    double asNumber;     // readNumber(k, 9.5, 0, 100)
    bool asBool;         // readBool(k, false)
    std::string asText;  // readText(k, "dflt")
  } cases[] = {
      {"int above range", std::int64_t{5}, 1, 5.0, false, "dflt"},
      {"int below range", std::int64_t{-1}, 1, 9.5, false, "dflt"},
      {"int in range", std::int64_t{4}, 4, 4.0, false, "dflt"},
      {"fractional number", 2.5, 1, 2.5, false, "dflt"},
      {"whole number", 3.0, 3, 3.0, false, "dflt"},
      {"number above range", 100.5, 1, 9.5, false, "dflt"},
      {"infinity", kInf, 1, 9.5, false, "dflt"},
      {"digits text", std::string("2"), 1, 9.5, false, "2"},
      {"true", true, 1, 9.5, true, "dflt"},
  };
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  for (const auto& c : cases) {
    s.set("k", c.stored);
    EXPECT_EQ(readInt(s, "k", 1, 1, 4), c.asInt) << c.what;
    EXPECT_EQ(readNumber(s, "k", 9.5, 0, 100), c.asNumber) << c.what;
    EXPECT_EQ(readBool(s, "k", false), c.asBool) << c.what;
    EXPECT_EQ(readText(s, "k", "dflt"), c.asText) << c.what;
  }
}

// The range applies to stored values only; the default is neither checked nor clamped.
TEST(DefaultRead, ADefaultOutsideTheRangeIsReturnedAsGiven) {
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  EXPECT_EQ(readInt(s, "missing", 0, 1, 4), 0);
  EXPECT_EQ(readNumber(s, "missing", -1, 0, 1), -1);
}

// The fields are key, default, minimum and maximum, and a setting such as visits may leave the
// range out.
TEST(DefaultRead, SettingTablesCarryKeyDefaultAndRange) {
  const IntSetting rotate{"rotate180Data", 1, 1, 4};
  const IntSetting hint{"hint01Data", 1, 1, 2};
  const IntSetting visits{"visitCounter", 0};
  const NumberSetting fuse{"delayTimeGrenadeData", 5, 1, 60};
  const BoolSetting rated{"hasRated", false};
  const TextSetting name{"gun01Name", "M1911"};
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  // First run: everything reads as its default.
  EXPECT_EQ(read(s, rotate), 1);
  EXPECT_EQ(read(s, hint), 1);
  EXPECT_EQ(read(s, visits), 0);
  EXPECT_EQ(read(s, fuse), 5);
  EXPECT_FALSE(read(s, rated));
  EXPECT_EQ(read(s, name), "M1911");

  s.set(rotate.key, 4);
  s.set(hint.key, 3);  // out of its range
  // The first run reads the default 0, so this stores 1, which is a set value and survives the
  // reopening below.
  s.set(visits.key, read(s, visits) + 1);
  s.set(fuse.key, 10);
  s.set(rated.key, true);
  s.set(name.key, "");  // the user emptied the name
  ASSERT_TRUE(s.flush());
  SettingsStore again(dir.path(), "tarvels");
  EXPECT_EQ(read(again, rotate), 4);
  EXPECT_EQ(read(again, hint), 1);
  EXPECT_EQ(read(again, visits), 1);
  EXPECT_EQ(read(again, fuse), 10);
  EXPECT_TRUE(read(again, rated));
  EXPECT_EQ(read(again, name), "M1911");

  // After clearing, every key reads as its default again.
  ASSERT_TRUE(again.clear());
  EXPECT_EQ(read(again, rotate), 1);
  EXPECT_EQ(read(again, visits), 0);
  EXPECT_FALSE(read(again, rated));
}

// A user's choice of 0 cannot be told from no choice: the stored 0 reads as 2 here. For a setting
// whose default is 0 this makes no difference.
TEST(DefaultRead, AStoredZeroReadsAsTheDefault) {
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  s.set("smokeEffectsPistolData", 0);
  s.set("ltScoreData", 0.0);
  ASSERT_TRUE(s.flush());
  SettingsStore again(dir.path(), "tarvels");
  EXPECT_EQ(readInt(again, "smokeEffectsPistolData", 2, 1, 2), 2);
  EXPECT_EQ(readNumber(again, "ltScoreData", 0), 0);
}

// If the first key is unset or of the wrong kind, the stored values of the others are ignored and
// all defaults are returned. If it is set, each other member falls back on its own: in the last
// case the missing second member gives 1024 - 595 = 429 and the fourth, stored as 0, gives
// 2133.42.
TEST(DefaultRead, AGroupIsReadAsAWholeOnItsFirstKey) {
  const std::vector<NumberSetting> tight = {
      {"tightZoomXPistolData", 595},      {"tightZoomFlippedXPistolData", 1024 - 595},
      {"tightZoomYPistolData", 375},      {"tightWidthPistolData", 2133.42},
      {"tightHeightPistolData", 2681.04},
  };
  // These must equal the defaults in the table above, in the same order.
  const std::vector<double> presets = {595, 429, 375, 2133.42, 2681.04};
  struct Case {
    const char* what;
    std::vector<std::optional<StoreValue>> stored;  // per member
    std::vector<double> want;
  } cases[] = {
      {"nothing stored", {{}, {}, {}, {}, {}}, presets},
      {"all stored", {600.5, 420.0, 380.0, 2000.0, 2500.0}, {600.5, 420, 380, 2000, 2500}},
      {"x stored as 0", {0.0, 420.0, 380.0, 2000.0, 2500.0}, presets},
      {"x stored as NaN", {kNaN, 420.0, 380.0, 2000.0, 2500.0}, presets},
      {"x absent, others stored", {{}, 420.0, 380.0, 2000.0, 2500.0}, presets},
      {"x of the wrong kind", {std::string("600"), 420.0, 380.0, 2000.0, 2500.0}, presets},
      {"x stored, some others missing or 0",
       {600.0, {}, 380.0, 0.0, std::int64_t{2500}},
       {600, 429, 380, 2133.42, 2500}},
  };
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  for (const auto& c : cases) {
    // The index runs over the settings and is used for the stored values too, so each case needs
    // one entry per setting.
    for (std::size_t i = 0; i < tight.size(); ++i) {
      s.remove(tight[i].key);
      if (c.stored[i]) s.set(tight[i].key, *c.stored[i]);
    }
    EXPECT_EQ(readGroup(s, tight), c.want) << c.what;
  }

  // A first key out of its range counts as unset too.
  std::vector<NumberSetting> bounded = tight;
  // With a range of 0 to 1024, the 2000 stored below is out of bounds and the whole group falls
  // back. The third key gets 1.0, a set value, so reading members one by one would return 1 there
  // instead of 375.
  bounded[0].min = 0;
  bounded[0].max = 1024;
  s.set(bounded[0].key, 2000.0);
  s.set(bounded[2].key, 1.0);
  EXPECT_EQ(readGroup(s, bounded), presets);
  // An empty group has no first key to judge and gives an empty result.
  EXPECT_TRUE(readGroup(s, std::span<const NumberSetting>()).empty());
}
