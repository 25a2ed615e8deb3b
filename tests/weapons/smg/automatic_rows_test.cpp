// Every automatic weapon's constants row agrees with the clip class table and
// the firing effects, and its clip class is registered.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/runtime.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/effects/effect_profile.hpp"
#include "weapons/automatic/automatic_constants.hpp"
#include "weapons/smg/register_smg.hpp"

namespace tarvels::weapons {
namespace {

TEST(AutomaticRows, EveryRowAgreesWithItsClassAndEffects) {
  platform::Runtime rt;
  registerSmgClips(rt.classes);
  for (const auto& row : automaticConstantRows()) {
    SCOPED_TRACE(std::string(row.clipClass));
    const auto* info = weaponClassInfo(row.clipClass);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->cleanup, row.cleanup);
    EXPECT_TRUE(rt.classes.hasClass(std::string(row.clipClass)));
    const auto* profile = effectProfile(row.clipClass);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->torch, TorchRule::Automatic);
    EXPECT_FALSE(row.sounds.fireSound.empty());
    EXPECT_FALSE(row.sounds.dryFireSound.empty());
  }
  EXPECT_THROW(automaticConstants("pistol1911All_1p4"), std::invalid_argument);
}

}  // namespace
}  // namespace tarvels::weapons
