#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>

namespace tarvels::platform {

// The one source of randomness: uniform reals in [0, 1). Injectable so that a
// test can script exact draws.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
  void seed(std::uint64_t s) { engine_.seed(s); script_ = nullptr; }
  // Replaces the generator with a scripted source (tests).
  void setSource(std::function<double()> source) { script_ = std::move(source); }

  double next() {
    if (script_) return script_();
    // 53 random bits: exactly representable, never 1.0.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
  }
  // "a to b": a + r(b - a); can equal a, never b (also when b < a).
  double between(double a, double b) { return a + next() * (b - a); }

 private:
  std::mt19937_64 engine_;
  std::function<double()> script_;
};

// Rounding to the nearest integer, halves up (also for negatives: -2.5 -> -2).
inline double roundHalfUp(double v) { return std::floor(v + 0.5); }

}  // namespace tarvels::platform
