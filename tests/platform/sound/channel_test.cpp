/*
 * Plays library sounds on a virtual clock and checks what reaches the recording backend and what
 * the channel reports. Each test creates a Sound from two small recipes, plays it, moves the clock
 * by hand and then reads the backend's log, the channel's position and the completion times
 * gathered by a listener. Nothing waits on real time, so exact microseconds can be compared. Clock
 * advances and sound lengths are in milliseconds, while logged and completion times are in
 * microseconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/base/log.hpp"
#include "platform/sound/recorder_backend.hpp"
#include "platform/sound/sound_library.hpp"

namespace tarvels::platform {
namespace {

using Kind = RecorderBackend::Entry::Kind;

// Tick lasts 10 ms, Bar 100 ms.
constexpr const char* kRecipes = R"({"sounds": {
  "Tick": {"kind": "click", "lengthMs": 10},
  "Bar": {"kind": "tone", "lengthMs": 100}
}})";

class Channels : public ::testing::Test {
 protected:
  explicit Channels(int voices = 64) : backend(clock, voices) { lib.loadText(kRecipes, "test.json"); }

  // Virtual times of SOUND_COMPLETE on the channel.
  std::shared_ptr<std::vector<Micros>> completions(SoundChannel& ch) {
    // Shared, because the listener outlives this call and goes on writing to the same vector the
    // test reads.
    auto times = std::make_shared<std::vector<Micros>>();
    ch.addEventListener(SoundEvent::SOUND_COMPLETE, this, "t", [this, times](Event&) {
      times->push_back(clock.now());
    });
    return times;
  }

  // Order matters: the backend is built on the clock and the library on both, and destruction runs
  // in reverse, so the library goes first.
  Scheduler clock{60};
  RecorderBackend backend;
  SoundLibrary lib{clock, backend};
};

// The clock stands at 5, 25 and 35 ms when the three calls are made, which the log holds as 5000,
// 25000 and 35000. The position at the stop is counted from the start, 35 - 5 = 30 ms. The second
// stop must add no entry, or the size check fails.
TEST_F(Channels, RecorderLogsStartsStopsAndVolumesWithTheirTimes) {
  Sound bar = lib.create("Bar");
  EXPECT_EQ(bar.length(), 100);
  clock.advanceBy(5);
  auto ch = bar.play(0, 0, 0.8);
  clock.advanceBy(20);
  ch->setVolume(0.25);
  clock.advanceBy(10);
  ch->stop();
  ch->stop();  // harmless
  const auto& e = backend.entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].kind, Kind::Start);
  EXPECT_EQ(e[0].time, 5000);
  EXPECT_EQ(e[0].name, "Bar");
  EXPECT_DOUBLE_EQ(e[0].volume, 0.8);
  EXPECT_EQ(e[1].kind, Kind::Volume);
  EXPECT_EQ(e[1].time, 25000);
  EXPECT_DOUBLE_EQ(e[1].volume, 0.25);
  EXPECT_EQ(e[2].kind, Kind::Stop);
  EXPECT_EQ(e[2].time, 35000);
  EXPECT_EQ(e[2].voice, e[0].voice);
  EXPECT_DOUBLE_EQ(ch->position(), 30);
}

// The loop count is the number of passes after the first, and an offset shortens the first pass
// only. From 30 ms with 3 loops, a 100 ms sound takes 70 + 3 * 100 = 370 ms, so a start at 7 ms is
// due at 377000.
struct CompleteCase {
  double startMs;
  int loops;
  Micros due;  // after a start at 7 ms
};

class CompleteAt : public Channels, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(CompleteAt, ExactVirtualTimeOnce) {
  const auto& c = GetParam();
  clock.advanceBy(7);
  auto ch = lib.create("Bar").play(c.startMs, c.loops);
  auto times = completions(*ch);
  // One microsecond early, the channel must still be playing. For the start at 250 ms, past the
  // sound's end, the due time is the moment of the play itself: the completion still waits for the
  // next advance, so a listener added after play() hears it.
  clock.advanceTo(c.due - 1);
  EXPECT_TRUE(times->empty());
  EXPECT_TRUE(ch->isPlaying());
  clock.advanceBy(1000);
  EXPECT_EQ(*times, std::vector<Micros>{c.due});
  EXPECT_FALSE(ch->isPlaying());
  EXPECT_DOUBLE_EQ(ch->position(), 100);
}

// Starts below zero and negative loop counts behave as 0. The 12.5 ms start shows that half
// milliseconds are kept: 7 + 87.5 + 100 gives 194500.
INSTANTIATE_TEST_SUITE_P(Loops, CompleteAt,
                         ::testing::Values(CompleteCase{0, 0, 107000}, CompleteCase{0, 2, 307000},
                                           CompleteCase{30, 0, 77000}, CompleteCase{30, 3, 377000},
                                           CompleteCase{12.5, 1, 194500}, CompleteCase{-5, 0, 107000},
                                           CompleteCase{250, 0, 7000}, CompleteCase{0, -3, 107000}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           std::ostringstream s;
                           s << "from" << c.startMs << "ms_loops" << c.loops;
                           std::string name = s.str();
                           // Test names may not hold a minus or a point, so -5 becomes m5 and 12.5
                           // becomes 12p5.
                           for (auto& ch : name)
                             if (ch == '-' || ch == '.') ch = ch == '-' ? 'm' : 'p';
                           return name;
                         });

// An offset play with loops needs two voices: one for the shortened first pass of 70 ms, then one
// from the beginning that takes the remaining passes. Of the 2 loops asked for, the second voice's
// own first pass uses one, so it is started with loops 1. It is marked as a continuation, and
// played() counts the two starts as a single play.
TEST_F(Channels, LoopingWithAnOffsetRestartsFromTheBeginning) {
  auto ch = lib.create("Bar").play(30, 2);
  clock.advanceBy(50);
  EXPECT_DOUBLE_EQ(ch->position(), 80);
  clock.advanceBy(40);  // 20 ms into the second pass
  EXPECT_DOUBLE_EQ(ch->position(), 20);
  auto starts = backend.entriesOf(Kind::Start);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_DOUBLE_EQ(starts[0].offsetMs, 30);
  EXPECT_EQ(starts[0].loops, 0);
  EXPECT_FALSE(starts[0].continuation);
  EXPECT_EQ(starts[1].time, 70000);
  EXPECT_DOUBLE_EQ(starts[1].offsetMs, 0);
  EXPECT_EQ(starts[1].loops, 1);
  EXPECT_TRUE(starts[1].continuation);
  EXPECT_EQ(backend.played(), std::vector<std::string>{"Bar"});
  // A later volume change reaches the voice now playing.
  ch->setVolume(0.5);
  EXPECT_EQ(backend.entries().back().voice, starts[1].voice);
}

// At 250 ms the third pass is 50 ms in, and the stop keeps that position. The final count of two
// starts is one for each play: the play from 0 gives all its loops to one voice, and the play from
// 60 ms is stopped at 20 ms, before its second voice falls due at 40 ms.
TEST_F(Channels, NoCompletionAfterStopAndPositionFreezes) {
  auto ch = lib.create("Bar").play(0, 9999);
  auto times = completions(*ch);
  clock.advanceBy(250);
  EXPECT_DOUBLE_EQ(ch->position(), 50);
  ch->stop();
  clock.advanceBy(10'000);
  EXPECT_TRUE(times->empty());
  EXPECT_DOUBLE_EQ(ch->position(), 50);
  // Stopping before the continuation of an offset play cancels it too.
  auto late = lib.create("Bar").play(60, 3);
  clock.advanceBy(20);
  late->stop();
  clock.advanceBy(1000);
  EXPECT_EQ(backend.entriesOf(Kind::Start).size(), 2u);
}

TEST_F(Channels, VolumeIsStoredAsWrittenAndAppliedClamped) {
  auto ch = lib.create("Bar").play(0, 0, 3.0);
  EXPECT_DOUBLE_EQ(ch->volume(), 3.0);
  EXPECT_DOUBLE_EQ(backend.entries().back().volume, 1.0);
  // Goes through the by-name property interface, which must store and clamp just as setVolume
  // does.
  PropertyTarget& target = *ch;
  struct Case {
    double written, applied;
  };
  for (auto c : {Case{-0.5, 0.0}, Case{1.5, 1.0}, Case{0.3, 0.3}, Case{std::nan(""), 0.0}}) {
    ASSERT_TRUE(target.setNumber("volume", c.written));
    double read = 0;
    ASSERT_TRUE(target.getNumber("volume", read));
    // NaN never equals itself, so it needs its own check; it is read back as NaN but applied as 0.
    if (std::isnan(c.written)) EXPECT_TRUE(std::isnan(read));
    else EXPECT_DOUBLE_EQ(read, c.written);
    EXPECT_DOUBLE_EQ(backend.entries().back().volume, c.applied);
  }
  double unused;
  EXPECT_FALSE(target.getNumber("alpha", unused));
  EXPECT_FALSE(target.setNumber("alpha", 1));
  // Written after the end: stored, nothing sent.
  clock.advanceBy(200);
  const auto n = backend.entries().size();
  ch->setVolume(0.7);
  EXPECT_DOUBLE_EQ(ch->volume(), 0.7);
  EXPECT_EQ(backend.entries().size(), n);
}

TEST_F(Channels, MissingNameIsSilentAndLoggedOnce) {
  std::vector<std::string> lines;
  auto old = setLogSink([&](const std::string& l) { lines.push_back(l); });
  Sound s = lib.create("M9Shot");
  auto a = s.play();
  auto b = s.play(0, 9999, 0.5);
  // The sink refers to a local vector, so it is put back before the first ASSERT, which could
  // leave the test early.
  setLogSink(old);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("M9Shot"), std::string::npos);
  EXPECT_TRUE(s.isSilent());
  EXPECT_EQ(s.length(), 0);
  EXPECT_TRUE(backend.entries().empty());
  auto times = completions(*b);
  clock.advanceBy(1000);
  // A silent play of a missing sound never completes, so code waiting for SOUND_COMPLETE must not
  // count on it here.
  EXPECT_TRUE(times->empty());
  EXPECT_DOUBLE_EQ(b->position(), 0);
  b->stop();
  b->setVolume(1);
  EXPECT_TRUE(Sound().play()->soundName().empty());
}

// The 10 ms ticks run from 0 to 10 and from 4 to 14 ms, so both are active at 4 ms and each ends
// on its own time.
TEST_F(Channels, PlaysOverlapAndEachCompletesOnItsOwn) {
  Sound tick = lib.create("Tick");
  auto first = tick.play();
  clock.advanceBy(4);
  auto second = tick.play();
  auto t1 = completions(*first);
  auto t2 = completions(*second);
  EXPECT_EQ(backend.activeVoices(), 2);
  clock.advanceBy(20);
  EXPECT_EQ(*t1, std::vector<Micros>{10000});
  EXPECT_EQ(*t2, std::vector<Micros>{14000});
  EXPECT_EQ(backend.played(), (std::vector<std::string>{"Tick", "Tick"}));
  EXPECT_TRUE(backend.entriesOf(Kind::Stop).empty());  // starting a sound stops none
  EXPECT_EQ(backend.activeVoices(), 0);
}

TEST_F(Channels, CompletionHandlerMayPlayAgain) {
  Sound tick = lib.create("Tick");
  std::vector<Micros> starts;
  std::function<void()> again;
  // Holds every channel until the test ends, so that no completion depends on who else owns the
  // channel.
  std::vector<std::shared_ptr<SoundChannel>> keep;
  again = [&] {
    starts.push_back(clock.now());
    // The third entry plays nothing more, which ends the chain. All of it happens within one
    // advance of 100 ms, yet each handler sees the exact time its sound ended.
    if (starts.size() == 3) return;
    auto ch = tick.play();
    ch->addEventListener(SoundEvent::SOUND_COMPLETE, this, "again", [&](Event&) { again(); });
    keep.push_back(ch);
  };
  again();
  clock.advanceBy(100);
  EXPECT_EQ(starts, (std::vector<Micros>{0, 10000, 20000}));
}

// The inner library dies while its sound and channel live on. Stopping the old channel must still
// work, and a later play gives a channel that is not playing and sends the backend nothing.
TEST_F(Channels, SoundOutlivingItsLibraryIsSilent) {
  Sound s;
  std::shared_ptr<SoundChannel> ch;
  {
    SoundLibrary other(clock, backend);
    other.loadText(R"({"sounds": {"Tick": {"kind": "click"}}})", "x.json");
    s = other.create("Tick");
    ch = s.play();
  }
  ch->stop();
  auto late = s.play();
  EXPECT_FALSE(late->isPlaying());
  EXPECT_EQ(backend.played(), std::vector<std::string>{"Tick"});
}

class ExhaustedMixer : public Channels {
 protected:
  ExhaustedMixer() : Channels(2) {}
};

// With both voices taken, a start is logged with voice 0, and later volume changes and stops on
// that channel are not sent. The fourth play is voiceless as well, since stopping the third freed
// nothing, yet it completes at 100 ms like a heard one.
TEST_F(ExhaustedMixer, ThirdPlayIsSilentButStillTimed) {
  Sound bar = lib.create("Bar");
  auto a = bar.play();
  auto b = bar.play();
  auto c = bar.play();
  auto times = completions(*c);
  EXPECT_EQ(backend.entries().back().voice, 0u);
  c->setVolume(0.5);
  c->stop();
  EXPECT_EQ(backend.entries().size(), 3u);  // nothing sent for the voiceless channel
  auto d = bar.play();
  auto dt = completions(*d);
  clock.advanceBy(100);
  EXPECT_EQ(*dt, std::vector<Micros>{100000});
  auto e = bar.play();  // the voices are free again
  EXPECT_NE(backend.entries().back().voice, 0u);
}

}  // namespace
}  // namespace tarvels::platform
