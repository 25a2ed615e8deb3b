#include <gtest/gtest.h>

#include "games/game.hpp"

namespace tarvels::games {
namespace {

// The games' numbers: brought to decimals with halves up, in their shortest form.
TEST(GameNumbers, RoundedHalvesUpAndShownShortest) {
  struct Case {
    double value;
    int decimals;
    const char* shown;
  };
  for (const Case& c : {Case{2, 2, "2"}, Case{1.5, 2, "1.5"}, Case{-0.034, 3, "-0.034"}, Case{0.1 * 3, 2, "0.3"},
                        Case{1.005, 2, "1.01"}, Case{2.5, 0, "3"}, Case{-2.5, 0, "-2"}, Case{0.2155, 3, "0.216"},
                        Case{4.96 - 2.8, 2, "2.16"}, Case{100000, 0, "100000"}, Case{-0.0001, 2, "0"},
                        Case{0.07 + 0.01, 2, "0.08"}}) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(shortest(roundTo(c.value, c.decimals)), c.shown);
  }
}

}  // namespace
}  // namespace tarvels::games
