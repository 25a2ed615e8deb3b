/*
 * Turns linear progress into eased progress with closed-form curves and keeps no state between
 * calls. applyEase settles both ends first, so the formulas and bounceOut see only t strictly
 * between 0 and 1. In between, the back and elastic curves leave the range 0 to 1.
 */
#include "ease.hpp"

#include <cmath>
#include <numbers>

namespace tarvels::platform {

namespace {

constexpr double kBack = 1.70158;
constexpr double kHalfPi = std::numbers::pi / 2;

// Four parabolas of the same steepness, each shifted to its own centre and raised so that they
// meet at 1. For t = 0.5 the second applies: t becomes about -0.045 and the result is 0.765625.
double bounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

}  // namespace

// A NaN fails t > 0 and so gives 0, as a negative t does.
double applyEase(Ease ease, double t) {
  // Penner's curves are not all exact at their ends (elastic, expo), so the
  // ends are pinned here rather than trusted to the formulas.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::QuadIn: return t * t;
    case Ease::QuadOut: return t * (2 - t);
    case Ease::QuadInOut: return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::CubicIn: return t * t * t;
    case Ease::CubicOut: {
      double u = t - 1;
      return u * u * u + 1;
    }
    case Ease::CubicInOut: {
      if (t < 0.5) return 4 * t * t * t;
      double u = 2 * t - 2;
      return 0.5 * u * u * u + 1;
    }
    case Ease::SineIn: return 1 - std::cos(t * kHalfPi);
    case Ease::SineOut: return std::sin(t * kHalfPi);
    case Ease::SineInOut: return -0.5 * (std::cos(std::numbers::pi * t) - 1);
    case Ease::CircIn: return 1 - std::sqrt(1 - t * t);
    case Ease::CircOut: {
      double u = t - 1;
      return std::sqrt(1 - u * u);
    }
    case Ease::CircInOut: {
      double u = 2 * t;
      if (u < 1) return -0.5 * (std::sqrt(1 - u * u) - 1);
      u -= 2;
      return 0.5 * (std::sqrt(1 - u * u) + 1);
    }
    case Ease::ExpoIn: return std::pow(2.0, 10 * (t - 1));
    case Ease::ExpoOut: return 1 - std::pow(2.0, -10 * t);
    // Negative until t is about 0.63, so a value first backs away from its target.
    case Ease::BackIn: return t * t * ((kBack + 1) * t - kBack);
    case Ease::BackOut: {
      double u = t - 1;
      return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case Ease::BounceOut: return bounceOut(t);
    case Ease::ElasticOut: {
      // Amplitude 1, period 0.3 of the duration.
      constexpr double period = 0.3;
      constexpr double shift = period / 4;
      return std::pow(2.0, -10 * t) * std::sin((t - shift) * (2 * std::numbers::pi) / period) + 1;
    }
  }
  // Reached only by a value that is none of the enumerators; it eases linearly.
  return t;
}

}  // namespace tarvels::platform
