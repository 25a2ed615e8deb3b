// The facts of a weapon stand in several tables (its screen row, the app's
// frame table, the clip class table, the effect profiles, the registered
// classes); every built weapon must agree across all of them.
#include <gtest/gtest.h>

#include <string>

#include "app/screen_table.hpp"
#include "platform/core/runtime.hpp"
#include "screens/smg_screens.hpp"
#include "screens/weapon_menu_config.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/effects/effect_profile.hpp"
#include "weapons/handguns/register_handguns.hpp"
#include "weapons/revolvers/register_revolvers.hpp"
#include "weapons/smg/register_smg.hpp"

namespace tarvels::app {
namespace {

std::vector<const screens::WeaponMenuConfig*> screenRows() {
  auto rows = screens::handgunRows();
  rows.insert(rows.end(), screens::smgRows().begin(), screens::smgRows().end());
  return rows;
}

TEST(WeaponRows, EveryScreenRowAgreesAcrossItsTables) {
  for (const auto* row : screenRows()) {
    SCOPED_TRACE(row->label);
    const auto* screen = weaponScreenByLabel(row->label);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->frame, row->frame);
    EXPECT_EQ(screen->weaponTag, row->weaponTag);
    EXPECT_EQ(screen->builder, row->builder);
    EXPECT_EQ(screen->clipClass, row->clipClass);
    EXPECT_EQ(screen->clipSlot, row->weaponSlot);
    EXPECT_EQ(screen->settingsMenu, row->settingsMenu);
    EXPECT_EQ(screen->statusRow, row->statusOverlay);
    if (row->companion.kind != screens::CompanionKind::None) {
      bool placed = false;
      for (const auto& c : screen->companions) placed = placed || c.slot == row->companion.slot;
      EXPECT_TRUE(placed) << "companion slot " << row->companion.slot;
    }

    const auto* info = weapons::weaponClassInfo(row->clipClass);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->slot, row->weaponSlot);
    EXPECT_EQ(info->screenLabel, row->label);
    EXPECT_EQ(info->cleanup, row->cleanup);

    const auto* profile = weapons::effectProfile(row->clipClass);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->clipClass, row->clipClass);
  }
}

TEST(WeaponRows, EveryRegisteredWeaponClassHasAScreenRow) {
  platform::Runtime rt;
  weapons::registerHandgunClips(rt.classes);
  weapons::registerRevolverClips(rt.classes);
  weapons::registerSmgClips(rt.classes);
  for (const auto& info : weapons::weaponClasses()) {
    if (info.screenLabel.empty() || !rt.classes.hasClass(std::string(info.className))) continue;
    SCOPED_TRACE(std::string(info.className));
    bool hasRow = false;
    for (const auto* row : screenRows()) hasRow = hasRow || row->clipClass == info.className;
    EXPECT_TRUE(hasRow);
  }
  // Every handgun is built; a submachine gun's screen runs once its clip is.
  for (const auto* row : screens::handgunRows()) EXPECT_TRUE(rt.classes.hasClass(row->clipClass)) << row->clipClass;
}

}  // namespace
}  // namespace tarvels::app
