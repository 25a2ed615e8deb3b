// The RPG-7's and the crossbow's drawings and sound recipes load beside every
// other weapon's, and every sound their mechanisms play has a recipe.
#include <gtest/gtest.h>

#include <string>

#include "platform/harness/harness.hpp"
#include "weapons/special/crossbow_sounds.hpp"
#include "weapons/special/m134_sounds.hpp"
#include "weapons/special/rpg7_sounds.hpp"

namespace tarvels::weapons::test {
namespace {

TEST(SpecialAssets, DrawingsAndRecipesLoadAndEverySoundHasOne) {
  platform::Harness h;
  // A name defined twice (here and in another weapon's file) fails one of them.
  for (const auto& e : h.services().loadErrors())
    for (const char* file : {"weapons_rpg7", "weapons_crossbow", "weapons_m134"})
      if (e.find(file) != std::string::npos) ADD_FAILURE() << e;
  for (const char* symbol : {"rpg7_All", "crossbow_All", "crossbow_Top_All_499", "crossbow_Top_BowAnimation_All",
                             "m134_All", "bullet_792x51_All"})
    EXPECT_TRUE(h.runtime().symbols.has(symbol)) << symbol;
  EXPECT_NO_THROW(h.services().sounds.validate(rpg7_sounds::all()));
  EXPECT_NO_THROW(h.services().sounds.validate(crossbow_sounds::all()));
  EXPECT_NO_THROW(h.services().sounds.validate(m134_sounds::all()));
}

}  // namespace
}  // namespace tarvels::weapons::test
