// Each weapon's row on its own: the parts it names stand in its drawings, its
// labels, frames and store keys are its alone, and its firing effects and
// family constants are complete. The tables built from the rows are views,
// so a row that passes here is a weapon every table knows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/screen_table.hpp"
#include "app/store_keys.hpp"
#include "app_fixture.hpp"
#include "screens/screen_keys.hpp"
#include "screens/weapon_menu_config.hpp"
#include "weapons/automatic/automatic_constants.hpp"
#include "weapons/automatic/automatic_weapon_clip.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/effects/effect_profile.hpp"
#include "weapons/handguns/handgun_rows.hpp"
#include "weapons/handguns/slide_pistol.hpp"
#include "weapons/smg/smg_rows.hpp"

namespace tarvels::app::testing {
namespace {

using weapons::WeaponRow;

class WeaponRows : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    start();  // the app registers every family
  }
  bool drawn(const std::string& name) {
    return h->runtime().classes.hasClass(name) || h->runtime().symbols.has(name);
  }
  // The instance paths a row names in its clip's drawing.
  static std::vector<std::string> namedParts(const WeaponRow& row) {
    std::vector<std::string> paths;
    auto add = [&](std::string_view p) {
      if (!p.empty()) paths.emplace_back(p);
    };
    for (const auto& a : row.controls.touchAreas) {
      add(a.area);
      add(a.drawing);
    }
    for (auto p : {row.controls.handle, row.controls.handleDrawing, row.controls.trigger, row.controls.grip,
                   row.controls.reload})
      add(p);
    for (const auto& s : row.controls.selector) add(s.area);
    for (const auto& p : row.mirroredTextParts) add(p);
    if (row.effects && row.effects->chamberSmoke) add(row.effects->chamberSmoke->part);
    return paths;
  }
};

TEST_F(WeaponRows, EveryPartARowNamesStandsInItsDrawings) {
  for (const auto* row : weapons::weaponRows()) {
    SCOPED_TRACE(row->clipClass);
    auto clip = h->runtime().classes.create(row->clipClass);
    ASSERT_TRUE(clip);
    auto* parts = clip->asContainer();
    ASSERT_NE(parts, nullptr);
    for (const auto& path : namedParts(*row)) EXPECT_TRUE(parts->findByPath(path)) << path;
    if (!row->hasScreen()) continue;
    // The screen's placed instances come from its layout drawing.
    auto layout = h->runtime().symbols.findShared("layout_" + row->label);
    ASSERT_TRUE(layout);
    auto placed = std::make_shared<platform::MovieClip>(h->runtime(), layout);
    EXPECT_TRUE(placed->getChildByName(row->settingsMenu)) << row->settingsMenu;
    EXPECT_TRUE(placed->getChildByName(row->statusOverlay)) << row->statusOverlay;
  }
}

TEST_F(WeaponRows, FramesLabelsTagsAndKeysBelongToOneWeaponEach) {
  std::set<std::string> classes, labels, tags, keys;
  std::set<int> frames;
  for (const auto* row : weapons::weaponRows()) EXPECT_TRUE(classes.insert(row->clipClass).second) << row->clipClass;
  for (const auto* row : weaponScreens()) {
    SCOPED_TRACE(row->label);
    EXPECT_TRUE(labels.insert(row->label).second);
    EXPECT_TRUE(frames.insert(row->frame).second) << row->frame;
    EXPECT_TRUE(tags.insert(row->weaponTag).second) << row->weaponTag;
    for (const auto& o : row->options)
      EXPECT_TRUE(keys.insert(screens::keys::perWeapon(screens::optionInfo(o.option).family, row->weaponTag)).second);
    for (const auto& c : row->companions) {
      if (!c.storeKey.empty()) {
        EXPECT_TRUE(keys.insert(c.storeKey).second) << c.storeKey;
      }
    }
    // Its stored name's key carries its label's number, as it always has.
    if (row->carousel.position != 0) {
      const auto nameKey = app::keys::gunNameKey(row->carousel.nameNumber);
      EXPECT_EQ(nameKey, "gun" + row->label.substr(6) + "Name");
      EXPECT_TRUE(keys.insert(nameKey).second) << nameKey;
    }
  }
  // Every frame of the weapons has its row; every clip class is counted once.
  EXPECT_EQ(frames.size(), static_cast<std::size_t>(frameCount() - kFirstWeaponFrame + 1));
  EXPECT_EQ(*frames.begin(), kFirstWeaponFrame);
  EXPECT_EQ(*frames.rbegin(), frameCount());
  EXPECT_EQ(classes.size(), 27u);
  // Every screen is its weapon's registered row; puppets have no screen.
  EXPECT_EQ(weaponScreenByLabel("weapon19"), &weapons::mp9Row());
  for (const char* label : {"weapon06", "weapon08s", "weapon16", "weapon20", "weapon21", "weapon22"})
    EXPECT_TRUE(weaponScreenByLabel(label)->make) << label;
  EXPECT_EQ(weapons::weaponRow("pistol1911All")->clipSlot, "");
  EXPECT_FALSE(weapons::weaponRow("smg_All")->hasScreen());
  EXPECT_EQ(weapons::weaponRow("kim1911_All")->clipSlot, "stage_1911Kimber");
}

// The carousel is the registered rows' places in order, and every screen is
// on it: itself, or as the short variant its full-length row names.
TEST_F(WeaponRows, TheCarouselReachesEveryScreenInPositionOrder) {
  const auto rows = carousel();
  ASSERT_FALSE(rows.empty());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]->label);
    EXPECT_EQ(&carouselAt(static_cast<int>(i) + 1), rows[i]);
    EXPECT_FALSE(rows[i]->carousel.defaultName.empty());
    EXPECT_FALSE(rows[i]->carousel.tutorialSet.empty());
    EXPECT_FALSE(rows[i]->carousel.tutorialText.empty());
  }
  // Positions out of range are clamped into the carousel.
  EXPECT_EQ(&carouselAt(0), rows.front());
  EXPECT_EQ(&carouselAt(static_cast<int>(rows.size()) + 1), rows.back());
  std::set<std::string> reached;
  for (const auto* r : rows) {
    reached.insert(r->label);
    if (!r->carousel.shortLabel.empty()) reached.insert(std::string(r->carousel.shortLabel));
  }
  EXPECT_EQ(reached.size(), weaponScreens().size());
}

// A set of rows whose places leave a gap, repeat one, or name a short variant
// that is not a screen off the carousel fails loudly rather than showing one
// weapon's picture for another's screen.
TEST(CarouselOfRows, AGapARepeatOrAStrayShortVariantFails) {
  auto row = [](const char* label, int position, const char* shortLabel = "") {
    return WeaponRow{.clipClass = std::string(label) + "_All",
                     .label = label,
                     .carousel = {.position = position, .shortLabel = shortLabel}};
  };
  const WeaponRow a = row("a", 1, "as"), aShort = row("as", 0), b = row("b", 2), c = row("c", 3);
  const WeaponRow bAgain = row("b2", 2), shortOnCarousel = row("as", 3), noSuchShort = row("a", 1, "zs");
  const WeaponRow puppet{.clipClass = "puppet"}, placedPuppet{.clipClass = "p", .carousel = {.position = 3}};

  // Registration order is not carousel order; rows off the carousel stay off it.
  const std::vector<const WeaponRow*> good = {&c, &puppet, &aShort, &b, &a};
  EXPECT_EQ(carouselOf(good), (std::vector<const WeaponRow*>{&a, &b, &c}));
  EXPECT_TRUE(carouselOf(std::vector<const WeaponRow*>{&puppet}).empty());

  struct Case {
    const char* name;
    std::vector<const WeaponRow*> rows;
  };
  const std::vector<Case> bad = {
      {"gap", {&a, &aShort, &c}},
      {"not from one", {&b, &c}},
      {"repeat", {&a, &aShort, &b, &bAgain}},
      {"place without a screen", {&a, &aShort, &b, &placedPuppet}},
      {"short variant on the carousel", {&a, &b, &shortOnCarousel}},
      {"short variant not among the rows", {&noSuchShort, &b}},
  };
  for (const auto& t : bad) {
    SCOPED_TRACE(t.name);
    EXPECT_THROW(carouselOf(t.rows), std::invalid_argument);
  }
}

TEST_F(WeaponRows, EveryFiringWeaponHasCompleteEffectsAndFamilyConstants) {
  for (const auto* row : weapons::weaponRows()) {
    SCOPED_TRACE(row->clipClass);
    // A weapon with no ammunition to set (no unlimited row) fires nothing: its blast is its own.
    if (!row->hasScreen() || !row->hasOption(weapons::Option::UnlimitedAmmo)) continue;
    const auto* p = row->effects;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(weapons::effectProfile(row->clipClass), p);
    EXPECT_FALSE(p->puffs.empty());
    EXPECT_GT(p->recoil.outTime, 0);
    if (p->caseFlight == weapons::CaseFlight::TwoPhase) {
      EXPECT_TRUE(drawn(std::string(p->caseClip))) << p->caseClip;
      EXPECT_NE(p->fired.minY, 0);
      EXPECT_NE(p->racked.minY, 0);
    }
    const auto* c = row->family.as<weapons::AutomaticConstants>();
    if (!c) continue;
    EXPECT_EQ(&weapons::automaticConstants(*row), c);
    EXPECT_EQ(p->torch, weapons::TorchRule::Automatic);
    EXPECT_FALSE(c->sounds.fireSound.empty());
    EXPECT_FALSE(c->sounds.dryFireSound.empty());
    for (const auto& s : c->sounds.all()) EXPECT_TRUE(h->services().sounds.has(s)) << s;
  }
  EXPECT_THROW(weapons::automaticConstants(weapons::pistolRow()), std::invalid_argument);
  EXPECT_THROW(weapons::automaticConstants(weapons::WeaponRow{.clipClass = "m4_All"}), std::invalid_argument);
}

// A clip takes its numbers from the row its factory hands it, not from the
// table under its class name: a copy of a row with numbers of its own, under a
// name no row has, makes a clip with those numbers.
TEST_F(WeaponRows, AClipTakesItsNumbersFromTheRowItIsMadeWith) {
  weapons::WeaponRow mp9 = weapons::mp9Row();
  weapons::EffectProfile mp9Effects = *mp9.effects;
  weapons::AutomaticConstants mp9Constants = *mp9.family.as<weapons::AutomaticConstants>();
  mp9.clipClass = "mp9_Copy";
  mp9.effects = &mp9Effects;
  mp9.family = mp9Constants;
  auto automatic = std::dynamic_pointer_cast<weapons::AutomaticWeaponClip>(mp9.make(h->runtime(), mp9));
  ASSERT_TRUE(automatic);
  EXPECT_EQ(&automatic->constants, &mp9Constants);
  EXPECT_EQ(&automatic->effects.profile(), &mp9Effects);

  weapons::WeaponRow pistol = weapons::pistolRow();
  weapons::EffectProfile pistolEffects = *pistol.effects;
  pistol.clipClass = "pistol_Copy";
  pistol.effects = &pistolEffects;
  auto slide = std::dynamic_pointer_cast<weapons::SlidePistol>(pistol.make(h->runtime(), pistol));
  ASSERT_TRUE(slide);
  EXPECT_EQ(&slide->effects.profile(), &pistolEffects);
  EXPECT_EQ(weapons::weaponRow("mp9_Copy"), nullptr);

  // A row with no numbers for its mechanism makes no clip.
  pistol.effects = nullptr;
  EXPECT_THROW(pistol.make(h->runtime(), pistol), std::invalid_argument);
}

TEST_F(WeaponRows, TheModelWeaponsEffects) {
  const auto* p = weapons::effectProfile("pistol1911All_1p4");
  ASSERT_NE(p, nullptr);
  // A hand-racked case rises for 0.15 x 620/710 .. 0.15 s, a fired one 0.2 .. 0.2 x 910/746 s.
  EXPECT_NEAR(p->racked.maxY / p->racked.minY * p->racked.ejectSpeedUp, 0.15 * 620 / 710, 1e-12);
  EXPECT_NEAR(p->fired.maxY / p->fired.minY * p->fired.ejectSpeedUp, 0.2 * 910 / 746, 1e-12);
  EXPECT_EQ(p->torch, weapons::TorchRule::SingleShot);
  EXPECT_EQ(weapons::effectProfile("MP5_All")->torch, weapons::TorchRule::Automatic);
  EXPECT_EQ(weapons::effectProfile("MP5_All")->trailFactor, 2.5);
  EXPECT_EQ(weapons::effectProfile("derringer_All")->puffs.size(), 2u);
  EXPECT_EQ(weapons::effectProfile("grenadeAll"), nullptr);
  EXPECT_EQ(weapons::rowOfEffects(*p), &weapons::pistolRow());
}

}  // namespace
}  // namespace tarvels::app::testing
