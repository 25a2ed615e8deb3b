/*
 * Checks the weapon class table and the effect profile table against each other: class names are
 * unique, and a profile's clip class must be registered. Lookups by name return null when there is
 * no row.
 */
#include <gtest/gtest.h>

#include "weapons/effects/effect_profile.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons {
namespace {

TEST(WeaponRegistry, TwentySevenClassesWithUniqueNames) {
  const auto& all = weaponClasses();
  ASSERT_EQ(all.size(), 27u);
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i].className, all[j].className);
  EXPECT_EQ(weaponClassInfo("kim1911_All")->slot, "stage_1911Kimber");
  EXPECT_EQ(weaponClassInfo("pistol1911All")->slot, "");
}

TEST(EffectProfiles, EveryRowBelongsToARegisteredClass) {
  for (const auto& p : effectProfiles()) {
    SCOPED_TRACE(std::string(p.clipClass));
    EXPECT_NE(weaponClassInfo(p.clipClass), nullptr);
    EXPECT_FALSE(p.puffs.empty());
    EXPECT_GT(p.recoil.outTime, 0);
    if (p.caseFlight == CaseFlight::TwoPhase) {
      EXPECT_FALSE(p.caseClip.empty());
      // The rise time divides by minY, so a zero would break it for a case that flies in two
      // phases.
      EXPECT_NE(p.fired.minY, 0);
      EXPECT_NE(p.racked.minY, 0);
    }
  }
  // Fewer rows than the 27 classes, so callers must expect a class without a profile.
  EXPECT_EQ(effectProfiles().size(), 22u);
}

TEST(EffectProfiles, TheModelPistolsRows) {
  const auto* p = effectProfile("pistol1911All_1p4");
  ASSERT_NE(p, nullptr);
  // A hand-racked case rises for 0.15 x 620/710 .. 0.15 s, a fired one 0.2 .. 0.2 x 910/746 s.
  EXPECT_NEAR(p->racked.maxY / p->racked.minY * p->racked.ejectSpeedUp, 0.15 * 620 / 710, 1e-12);
  EXPECT_NEAR(p->fired.maxY / p->fired.minY * p->fired.ejectSpeedUp, 0.2 * 910 / 746, 1e-12);
  EXPECT_EQ(p->torch, TorchRule::SingleShot);
  EXPECT_EQ(effectProfile("MP5_All")->torch, TorchRule::Automatic);
  EXPECT_EQ(effectProfile("MP5_All")->trailFactor, 2.5);
  EXPECT_EQ(effectProfile("derringer_All")->puffs.size(), 2u);
  EXPECT_EQ(effectProfile("grenadeAll"), nullptr);
}

}  // namespace
}  // namespace tarvels::weapons
