#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/sdl_mixer_backend.hpp"
#include "platform/sound/sound_library.hpp"

namespace tarvels {
namespace {

// Runs with SDL_AUDIODRIVER=dummy (set by the test runner). Where even that
// cannot open, the backend must run silent and the plays still work.
TEST(SdlMixerBackend, OpensPlaysAndClosesOrRunsSilent) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  platform::Scheduler clock;
  desktop::SdlMixerBackend backend;
  platform::SoundLibrary lib(clock, backend);
  lib.loadText(R"({"sounds": {"Tick": {"kind": "click"}, "Bar": {"kind": "tone", "lengthMs": 50}}})",
               "test.json");
  auto a = lib.create("Bar").play(0, 9999, 0.5);
  auto b = lib.create("Tick").play(5, 1);
  a->setVolume(2.0);
  clock.advanceBy(100);
  a->stop();
  b->stop();
  if (!backend.isOpen()) GTEST_SKIP() << "no audio output here; ran silent";
  platform::VoiceStart v;
  v.name = "Tick";
  // Long enough that no channel frees itself while the loop runs, however slow the machine.
  v.samples = std::make_shared<const platform::Samples>(48000 * 10, 0);
  std::vector<platform::VoiceId> ids;
  for (int i = 0; i < desktop::SdlMixerBackend::kChannels + 4; ++i) ids.push_back(backend.start(v));
  EXPECT_NE(ids.front(), 0u);
  EXPECT_EQ(ids.back(), 0u);  // every channel busy: silent, no error
  for (auto id : ids) backend.stop(id);
  EXPECT_NE(backend.start(v), 0u);
}

}  // namespace
}  // namespace tarvels
