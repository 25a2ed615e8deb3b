/*
 * Checks applyEase against exact end values, hand-worked points and the curves that leave the
 * range 0 to 1. The ends are compared exactly, while points between them get a small tolerance for
 * rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/tween/ease.hpp"

using tarvels::platform::applyEase;
using tarvels::platform::Ease;

namespace {

// Kept by hand: a new curve gets the end checks only once it is listed here.
constexpr Ease kAll[] = {Ease::Linear,    Ease::QuadIn,     Ease::QuadOut,   Ease::QuadInOut,
                         Ease::CubicIn,   Ease::CubicOut,   Ease::CubicInOut, Ease::SineIn,
                         Ease::SineOut,   Ease::SineInOut,  Ease::CircIn,    Ease::CircOut,
                         Ease::CircInOut, Ease::ExpoIn,     Ease::ExpoOut,   Ease::BackIn,
                         Ease::BackOut,   Ease::BounceOut,  Ease::ElasticOut};

TEST(Ease, EveryCurveStartsAndEndsExactly) {
  for (Ease e : kAll) {
    EXPECT_EQ(applyEase(e, 0.0), 0.0) << static_cast<int>(e);
    EXPECT_EQ(applyEase(e, 1.0), 1.0) << static_cast<int>(e);
    // Times outside 0 to 1 are clamped, so even the overshooting curves give exactly 0 or 1 there.
    EXPECT_EQ(applyEase(e, -0.5), 0.0) << static_cast<int>(e);
    EXPECT_EQ(applyEase(e, 1.5), 1.0) << static_cast<int>(e);
  }
}

TEST(Ease, MidpointsFollowPennersEquations) {
  // The sine and cosine of 45 degrees, which the sine curves reach at t = 0.5.
  const double r2 = std::sqrt(0.5);
  // The in-out curves are sampled in both halves where these differ: QuadInOut gives 2 * 0.25² =
  // 0.125 and 1 - 2 * 0.25² = 0.875.
  struct Case {
    Ease ease;
    double t;
    double want;
  } cases[] = {
      {Ease::Linear, 0.3, 0.3},
      {Ease::QuadIn, 0.5, 0.25},
      {Ease::QuadOut, 0.5, 0.75},
      {Ease::QuadInOut, 0.25, 0.125},
      {Ease::QuadInOut, 0.75, 0.875},
      {Ease::CubicIn, 0.5, 0.125},
      {Ease::CubicOut, 0.5, 0.875},
      {Ease::CubicInOut, 0.25, 0.0625},
      {Ease::CubicInOut, 0.75, 0.9375},
      {Ease::SineIn, 0.5, 1 - r2},
      {Ease::SineOut, 0.5, r2},
      {Ease::SineInOut, 0.5, 0.5},
      {Ease::CircIn, 0.5, 1 - std::sqrt(0.75)},
      {Ease::CircOut, 0.5, std::sqrt(0.75)},
      {Ease::CircInOut, 0.25, 0.5 * (1 - std::sqrt(0.75))},
      {Ease::ExpoIn, 0.5, 1.0 / 32},
      {Ease::ExpoOut, 0.5, 1 - 1.0 / 32},
      {Ease::BackIn, 0.5, 0.25 * (2.70158 * 0.5 - 1.70158)},  // dips below 0
      {Ease::BackOut, 0.5, 1 + 0.25 * (-2.70158 * 0.5 + 1.70158)},
      {Ease::BounceOut, 0.5, 0.765625},
      {Ease::BounceOut, 0.2, 7.5625 * 0.04},
      {Ease::ElasticOut, 0.5, 1 + 0.5 / 32},  // sin(5*pi/6) = 1/2, overshoots 1
  };
  for (const auto& c : cases)
    EXPECT_NEAR(applyEase(c.ease, c.t), c.want, 1e-12)
        << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Ease, OvershootingCurvesLeaveTheUnitRange) {
  // 0.04 * (2.70158 * 0.2 - 1.70158) is about -0.046.
  EXPECT_LT(applyEase(Ease::BackIn, 0.2), 0.0);
  EXPECT_GT(applyEase(Ease::BackOut, 0.8), 1.0);
  EXPECT_GT(applyEase(Ease::ElasticOut, 0.2), 1.0);
}

}  // namespace
