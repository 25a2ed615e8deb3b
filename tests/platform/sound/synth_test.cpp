/*
 * Renders recipes to samples and measures the result instead of comparing it with stored audio.
 * Small helpers parse a one-sound recipe and reduce the samples to a peak, the place of that peak
 * or a row of RMS levels. The tests then check length, envelope, gain, layering and repeatability
 * in those terms. Levels are fractions of full scale, so they can be set directly against a
 * recipe's gain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/sound/synth.hpp"

namespace tarvels::platform {
namespace {

// Wraps the body in a file with a single sound, S, and takes the only recipe that results. A body
// with a fault throws from the parser.
SoundRecipe recipe(const std::string& json) {
  auto r = parseRecipes(R"({"sounds": {"S": )" + json + "}}", "test.json");
  return r.at(0);
}

// Looks at frames from up to but not including to, which is cut to the size, so the default covers
// the rest of the sound. A range with no frames gives 0.
double peak(const Samples& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  double p = 0;
  for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i] / 32767.0));
  return p;
}

// The frame with the greatest magnitude of either sign, the first one if several are equal.
std::size_t peakAt(const Samples& s) {
  return static_cast<std::size_t>(
      std::max_element(s.begin(), s.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); }) -
      s.begin());
}

// RMS of consecutive windows of the given length in ms.
std::vector<double> windowRms(const Samples& s, int ms) {
  std::vector<double> out;
  const std::size_t w = static_cast<std::size_t>(ms * kFramesPerMs);
  // Only whole windows count; a shorter remainder at the end is dropped.
  for (std::size_t at = 0; at + w <= s.size(); at += w) {
    double sum = 0;
    for (std::size_t i = at; i < at + w; ++i) sum += (s[i] / 32767.0) * (s[i] / 32767.0);
    out.push_back(std::sqrt(sum / static_cast<double>(w)));
  }
  return out;
}

struct LengthCase {
  const char* label;
  const char* json;
  std::size_t ms;
};

class Lengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(Lengths, WholeMillisecondsFromTheRecipe) {
  Samples s = synthesize(recipe(GetParam().json));
  EXPECT_EQ(s.size(), GetParam().ms * kFramesPerMs);
}

// A length is rounded up to the next whole millisecond: the shot's 0.5 + 30 + 200 = 230.5 gives
// 231, and 40.2 gives 41. A ping lasts as long as its decay unless lengthMs is given. The layered
// sound ends with its later part, at 70 + 22 = 92.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Lengths,
    ::testing::Values(LengthCase{"shot", R"({"kind": "shot", "attackMs": 0.5, "bodyMs": 30, "decayMs": 200})", 231},
                      LengthCase{"click", R"({"kind": "click", "lengthMs": 12})", 12},
                      LengthCase{"clack", R"({"kind": "clack", "lengthMs": 40.2})", 41},
                      LengthCase{"ping_decay", R"({"kind": "ping", "decayMs": 150})", 150},
                      LengthCase{"ping_length", R"({"kind": "ping", "decayMs": 150, "lengthMs": 300})", 300},
                      LengthCase{"tone", R"({"kind": "tone", "lengthMs": 120})", 120},
                      // A layered sound lasts until its last part ends.
                      LengthCase{"layered", R"({"parts": [{"kind": "clack", "lengthMs": 45},
                                               {"atMs": 70, "kind": "click", "lengthMs": 22}]})",
                                 92}),
    [](const auto& info) { return std::string(info.param.label); });

// The peak is brought to the recipe's gain, whatever the noise happens to be. At 0.4 + 35 + 260 ms
// the sound fills eleven windows of 25 ms, and each must be quieter than the one before.
TEST(Synth, ShotPeaksInTheFirstMillisecondsThenDecays) {
  Samples s = synthesize(recipe(
      R"({"kind": "shot", "attackMs": 0.4, "bodyMs": 35, "decayMs": 260, "crack": 0.8, "gain": 0.9})"));
  EXPECT_NEAR(peak(s), 0.9, 0.001);
  EXPECT_LT(peakAt(s), 4u * kFramesPerMs);
  auto rms = windowRms(s, 25);
  ASSERT_GE(rms.size(), 10u);
  for (std::size_t i = 1; i < rms.size(); ++i) EXPECT_LT(rms[i], rms[i - 1]) << "window " << i;
  EXPECT_LT(peak(s, s.size() - 10 * kFramesPerMs), 0.01);  // the tail dies out
}

TEST(Synth, PingPeaksAtTheStrikeAndItsEnergyDecays) {
  Samples s = synthesize(recipe(R"({"kind": "ping", "pitchHz": 4000, "decayMs": 200, "gain": 0.5})"));
  EXPECT_NEAR(peak(s), 0.5, 0.001);
  EXPECT_LT(peakAt(s), 3u * kFramesPerMs);
  auto rms = windowRms(s, 20);
  for (std::size_t i = 1; i < rms.size(); ++i) EXPECT_LT(rms[i], rms[i - 1]) << "window " << i;
  // The last 20 ms must lie at least 40 dB below the first.
  EXPECT_LT(rms.back(), rms.front() / 100);
}

TEST(Synth, ToneHoldsItsLevelBetweenAttackAndRelease) {
  Samples s = synthesize(recipe(
      R"({"kind": "tone", "frequencyHz": 1000, "lengthMs": 100, "attackMs": 5, "releaseMs": 20, "gain": 0.5})"));
  EXPECT_NEAR(peak(s), 0.5, 0.001);
  auto rms = windowRms(s, 10);  // 10 whole periods each
  // Windows 1 to 7 cover 10 to 80 ms, clear of the 5 ms attack and of the release that begins at
  // 80. A steady sine has an RMS of its peak over the square root of two, here about 0.354.
  for (std::size_t i = 1; i < 8; ++i) EXPECT_NEAR(rms[i], 0.5 / std::sqrt(2.0), 0.005) << i;
  EXPECT_EQ(s.front(), 0);
  EXPECT_LT(peak(s, s.size() - kFramesPerMs / 4), 0.01);
}

TEST(Synth, EachPartPeaksAtItsGainAndStartsAtItsOffset) {
  Samples s = synthesize(recipe(R"({"parts": [{"kind": "clack", "lengthMs": 30, "gain": 0.6},
                                              {"atMs": 50, "kind": "click", "lengthMs": 20, "gain": 0.3}]})"));
  EXPECT_NEAR(peak(s, 0, 30 * kFramesPerMs), 0.6, 0.001);
  // Between the end of the first part and the start of the second the samples are exactly zero, so
  // neither part spills out of its own time.
  EXPECT_EQ(peak(s, 30 * kFramesPerMs, 50 * kFramesPerMs), 0.0);
  EXPECT_NEAR(peak(s, 50 * kFramesPerMs), 0.3, 0.001);
}

// Two equal tones at full gain add up to twice full scale. The sum must stay at the limit, which
// is the same distance from zero on both sides: 32767 and -32767.
TEST(Synth, OverlappingPartsClipInsteadOfWrapping) {
  Samples s = synthesize(recipe(R"({"parts": [{"kind": "tone", "lengthMs": 20, "releaseMs": 0, "gain": 1},
                                              {"kind": "tone", "lengthMs": 20, "releaseMs": 0, "gain": 1}]})"));
  EXPECT_EQ(*std::max_element(s.begin(), s.end()), 32767);
  EXPECT_EQ(*std::min_element(s.begin(), s.end()), -32767);
}

TEST(Synth, DeterministicAndSeeded) {
  const std::string shot = R"({"kind": "shot", "seed": 7})";
  // The recipe is parsed and rendered afresh each time, so equal samples show that no state
  // carries over from one call to the next.
  EXPECT_EQ(synthesize(recipe(shot)), synthesize(recipe(shot)));
  EXPECT_NE(synthesize(recipe(shot)), synthesize(recipe(R"({"kind": "shot", "seed": 8})")));
  // Without a seed, two parts of one sound still get different noise.
  Samples two = synthesize(recipe(R"({"parts": [{"kind": "clack", "lengthMs": 10},
                                                {"atMs": 10, "kind": "clack", "lengthMs": 10}]})"));
  EXPECT_FALSE(std::equal(two.begin(), two.begin() + 10 * kFramesPerMs, two.begin() + 10 * kFramesPerMs));
}

}  // namespace
}  // namespace tarvels::platform
