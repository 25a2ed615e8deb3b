/*
 * Checks the spoken sounds in both kinds of build. With the synthesiser, separate libraries load
 * the same recipes and their samples are compared; without it, the voices must be silent and the
 * log must say so. Each test asks speechBuiltIn() first and skips itself in the build it is not
 * meant for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/base/log.hpp"
#include "platform/sound/recorder_backend.hpp"
#include "platform/sound/sound_library.hpp"
#include "platform/sound/speech.hpp"

namespace tarvels::platform {
namespace {

const char* const kVoices[] = {"ReadyVoice", "FireVoice", "FreezeVoice", "ReloadVoice", "JamVoice", "GameOverVoice"};

std::filesystem::path soundsDir() { return std::filesystem::path(TARVELS_ASSET_DIR) / "sounds"; }

// A plain struct instead of a fixture, so that one test can hold two independent libraries side by
// side. The constructor body runs once the members exist, each built from those above it.
struct Loaded {
  Scheduler clock;
  RecorderBackend backend{clock};
  SoundLibrary lib{clock, backend};
  Loaded() { lib.loadFile(soundsDir() / "games_fof.json"); }
};

// The games' spoken cues: words, each heard, short and the same on every load.
TEST(Speech, VoicesAreSpokenShortAndTheSameOnEveryLoad) {
  if (!speechBuiltIn()) GTEST_SKIP() << "built without the speech synthesiser";
  Loaded first, second;
  for (const char* name : kVoices) {
    SCOPED_TRACE(name);
    Sound a = first.lib.create(name), b = second.lib.create(name);
    ASSERT_FALSE(a.isSilent());
    // Checked with ASSERT because the samples are dereferenced next.
    ASSERT_TRUE(a.samples());
    const auto& s = *a.samples();
    int peak = 0;
    // Widened to int, where even -32768 has a positive counterpart.
    for (auto v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    // About a quarter of full scale, 32767.
    EXPECT_GT(peak, 8000) << "heard";
    EXPECT_GT(a.length(), 150);
    EXPECT_LT(a.length(), 3000);
    EXPECT_EQ(s, *b.samples()) << "the same bytes on two loads";
  }
}

// Loaded in parallel with every other sound, the voices come out as they do alone.
TEST(Speech, ParallelLoadSpeaksAsALoneOne) {
  if (!speechBuiltIn()) GTEST_SKIP() << "built without the speech synthesiser";
  Loaded alone;
  Scheduler clock;
  RecorderBackend backend{clock};
  SoundLibrary all{clock, backend};
  // The empty list matters here too: a recipe that failed would leave its voice without samples to
  // compare.
  EXPECT_TRUE(all.loadFolder(soundsDir()).empty());
  for (const char* name : kVoices) EXPECT_EQ(*all.create(name).samples(), *alone.lib.create(name).samples()) << name;
}

// Built without it (TARVELS_SPEECH off): silence, and one line that says why.
TEST(Speech, WithoutTheSynthesiserVoicesAreSilent) {
  if (speechBuiltIn()) GTEST_SKIP() << "built with the speech synthesiser";
  std::vector<std::string> lines;
  auto before = setLogSink([&](const std::string& l) { lines.push_back(l); });
  {
    // Two loads, to show that the message comes once for the process and not once for each library
    // or voice.
    Loaded l, again;
    for (const char* name : kVoices) EXPECT_EQ(l.lib.create(name).length(), 0) << name;
  }
  // Put back before the vector it writes to goes out of scope.
  setLogSink(before);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("speech") != std::string::npos; }),
            1);
}

}  // namespace
}  // namespace tarvels::platform
