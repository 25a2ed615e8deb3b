#include "platform/sound/voice_mixer.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sound/sound_library.hpp"

namespace tarvels::platform {
namespace {

constexpr std::size_t kBlock = 512;

std::shared_ptr<const Samples> pcm(std::vector<std::int16_t> s) { return std::make_shared<const Samples>(std::move(s)); }

VoiceStart at(Micros t, std::shared_ptr<const Samples> s, int loops = 0, std::size_t offset = 0) {
  VoiceStart v;
  v.name = "v";
  v.samples = std::move(s);
  v.offsetFrames = offset;
  v.loops = loops;
  v.at = t;
  return v;
}

// The device: mixes whole blocks and keeps everything it has put out.
struct Device {
  VoiceMixer mixer;
  std::vector<std::int16_t> out;
  void mixUpTo(std::int64_t frame) {
    while (mixer.framesMixed() < frame) {
      std::size_t from = out.size();
      out.resize(from + kBlock, 0);
      mixer.mix(out.data() + from, kBlock);
    }
  }
  std::int64_t firstSound(std::int64_t from = 0) const {
    for (auto i = static_cast<std::size_t>(from); i < out.size(); ++i)
      if (out[i] != 0) return static_cast<std::int64_t>(i);
    return -1;
  }
};

// Shots 83 333 us apart, each started when the frame that plays it runs, late
// by the device's clock by as much as the lead allows: each is heard exactly
// its virtual spacing after the first, which starts the lead after the block
// that was next.
TEST(VoiceMixer, PlaysKeepTheirVirtualSpacingHoweverLateTheyAreStarted) {
  Device d;
  const VoiceMixer::Timing timing;
  auto click = pcm({1000, 1000});
  // Frames late; the device mixes whole blocks, so up to a block more.
  const std::int64_t slack = timing.leadFrames - timing.guardFrames - std::int64_t{kBlock};
  const std::int64_t lateness[] = {0, slack, slack / 5, slack / 2, 0, slack, 64, slack * 3 / 4};
  std::vector<std::int64_t> starts;
  for (int i = 0; i < 8; ++i) {
    const Micros due = 500'000 + i * 83'333;
    d.mixUpTo(due * 48 / 1000 + lateness[i]);
    auto id = d.mixer.start(at(due, click));
    starts.push_back(d.mixer.startFrameOf(id));
    if (i == 0) {
      EXPECT_EQ(starts[0], d.mixer.framesMixed() + timing.leadFrames);
    }
  }
  d.mixUpTo(starts.back() + 10);
  for (int i = 1; i < 8; ++i) {
    const Micros due = 500'000 + i * 83'333;
    EXPECT_EQ(starts[i] - starts[0], due * 48 / 1000 - 24'000) << "shot " << i;
  }
  EXPECT_EQ(d.mixer.anchors(), 1u);
  // Heard at those very frames.
  std::int64_t from = 0;
  for (auto s : starts) {
    EXPECT_EQ(d.firstSound(from), s);
    from = s + 2;
  }
}

// Where keeping the spacing would start a sound in a block that may be mixing
// already, or far later than the lead, or after a pause, the mixer starts it
// the lead after the next block and keeps the new spacing from there.
TEST(VoiceMixer, StartsAfreshWhenAPlayWouldLandOutsideItsWindow) {
  const VoiceMixer::Timing timing;
  struct Case {
    const char* what;
    Micros secondAt;          // virtual time of the second play (the first is at 1 s)
    std::int64_t deviceAhead;  // frames the device has mixed past the second's due frame
    bool fresh;
  };
  const Case cases[] = {
      {"on time", 1'100'000, 0, false},
      {"as late as the lead allows", 1'100'000, timing.leadFrames - timing.guardFrames - std::int64_t{kBlock}, false},
      {"the clock let real time go", 1'100'000, timing.leadFrames + 2000, true},
      {"the clock ran ahead of the device", 1'100'000, -(timing.maxLeadFrames), true},
      {"after a pause", 2'200'000, 0, true},
  };
  for (const auto& c : cases) {
    Device d;
    auto click = pcm({1000});
    d.mixUpTo(48'000);
    auto first = d.mixer.start(at(1'000'000, click));
    const std::int64_t firstFrame = d.mixer.startFrameOf(first);
    d.mixUpTo(c.secondAt * 48 / 1000 + c.deviceAhead);
    auto second = d.mixer.start(at(c.secondAt, click));
    const std::int64_t expected = c.fresh ? d.mixer.framesMixed() + timing.leadFrames
                                          : firstFrame + (c.secondAt - 1'000'000) * 48 / 1000;
    EXPECT_EQ(d.mixer.startFrameOf(second), expected) << c.what;
    EXPECT_EQ(d.mixer.anchors(), c.fresh ? 2u : 1u) << c.what;
  }
}

// Passes, volume, stop and the voice limit, sample by sample.
TEST(VoiceMixer, MixesPassesFromTheOffsetAtVolumeAndStopsAndRunsOutOfVoices) {
  VoiceMixer::Timing t;
  t.leadFrames = 3;
  t.guardFrames = 0;
  VoiceMixer m(t);
  std::vector<std::int16_t> out(12, 0);
  auto a = m.start(at(0, pcm({1, 2, 30000, 4}), 1, 2));  // from frame 3: 30000 4 30000 4
  VoiceStart half = at(0, pcm({100, 100}));
  half.volume = 0.5;
  auto b = m.start(half);  // 50 50 from frame 3
  m.mix(out.data(), 12);
  EXPECT_EQ(out, (std::vector<std::int16_t>{0, 0, 0, 30050, 54, 30000, 4, 0, 0, 0, 0, 0}));
  EXPECT_EQ(m.activeVoices(), 0u);
  EXPECT_EQ(m.startFrameOf(a), -1);
  EXPECT_EQ(m.startFrameOf(b), -1);

  auto loud = pcm(std::vector<std::int16_t>(100, 30000));
  auto c = m.start(at(0, loud));
  auto e = m.start(at(0, loud));
  std::vector<std::int16_t> out2(8, 0);
  m.mix(out2.data(), 4);
  m.stop(c);
  m.setVolume(e, 0.25);
  m.mix(out2.data() + 4, 4);
  // Both from the lead past frame 12: clipped at full scale, then one at a quarter.
  EXPECT_EQ(out2, (std::vector<std::int16_t>{0, 0, 0, 32767, 7500, 7500, 7500, 7500}));

  std::vector<VoiceId> ids;
  for (std::size_t i = 0; i < VoiceMixer::kVoices + 1; ++i) ids.push_back(m.start(at(0, loud)));
  EXPECT_NE(ids[VoiceMixer::kVoices - 2], 0u);
  EXPECT_EQ(ids.back(), 0u);  // every voice busy (one is still playing): silent
  EXPECT_EQ(m.start(at(0, pcm({}))), 0u);
}

// The library hands the mixer each play's own virtual time: a timer's due time
// between ticks, and a later pass's exact start.
TEST(VoiceMixer, PlaysCarryTheirVirtualTime) {
  struct Capture : AudioBackend {
    std::vector<Micros> at;
    VoiceId start(const VoiceStart& v) override {
      at.push_back(v.at);
      return at.size();
    }
    void stop(VoiceId) override {}
    void setVolume(VoiceId, double) override {}
  } backend;
  Scheduler clock{60};
  SoundLibrary lib(clock, backend);
  lib.loadText(R"({"sounds": {"Bar": {"kind": "tone", "lengthMs": 100}}})", "test.json");
  std::shared_ptr<SoundChannel> ch;
  clock.callAt(25'000, [&] { ch = lib.create("Bar").play(40, 1); });
  clock.advanceBy(300);
  // The first pass from 40 ms at 25 ms; the second, from the start, 60 ms later.
  EXPECT_EQ(backend.at, (std::vector<Micros>{25'000, 85'000}));

  // A play begun between advances (a touch) counts from the last tick, as the
  // tweens it starts do, however far past the tick the touch came.
  clock.advanceTo(333'333 + 12'000);
  backend.at.clear();
  lib.create("Bar").play();
  EXPECT_EQ(backend.at, (std::vector<Micros>{333'333}));
}

}  // namespace
}  // namespace tarvels::platform
