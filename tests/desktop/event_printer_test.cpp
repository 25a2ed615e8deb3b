/*
 * Drives an EventPrinter by hand and compares the exact text it writes. The harness supplies the
 * clock and the audio and torch recorders; a test changes one of these, or the store or clip, then
 * calls take(), which polls the printer and empties the stream. A printed line starts with a time
 * in milliseconds, followed by the kind of event and its details. What counts is what changed
 * since the last poll, so the place of each take() is part of the test.
 */
#include "desktop/event_printer.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/harness/harness.hpp"

namespace tarvels::desktop {
namespace {

using platform::StoreValue;

class EventPrinterTest : public ::testing::Test {
 protected:
  EventPrinterTest() : printer(out) {
    printer.setClock(&h.runtime().clock);
    printer.watchSounds(&h.audio());
    printer.watchTorch(&h.torch());
    // The store and the clip are asked for through functions because both pointers start out null,
    // and a test may fill, drop or replace them after the printer is set up.
    printer.watchStore([this] { return store.get(); });
    printer.watchScreens([this] { return clip.get(); });
  }
  // The lines printed since the last call.
  std::string take() {
    printer.poll();
    std::string s = out.str();
    // Emptying the stream is what makes the next call return new lines alone.
    out.str("");
    return s;
  }
  // The folder and name stay the same, so a store opened again reads back whatever an earlier one
  // flushed.
  void openStore() { store = std::make_unique<platform::SettingsStore>(h.dataDir(), "t"); }

  // The order of the members matters: the harness and the stream must exist before the printer,
  // whose constructor takes the stream, and they outlive it too.
  platform::Harness h{{.loadAssets = false}};
  std::ostringstream out;
  EventPrinter printer;
  std::unique_ptr<platform::SettingsStore> store;
  std::shared_ptr<platform::MovieClip> clip;
};

TEST_F(EventPrinterTest, StoreWritesAndFlushesAreSeenBetweenPolls) {
  {
    // This store is flushed and closed before the watched one opens, so old=1 is already on disk
    // and can later be removed.
    platform::SettingsStore earlier(h.dataDir(), "t");
    earlier.setInt("old", 1);
    earlier.flush();
  }
  openStore();
  EXPECT_EQ(take(), "");  // what a store holds when opened is no write

  h.advance(100);
  store->setInt("shots", 3);
  EXPECT_EQ(take(), "100 store shots=3\n");
  store->flush();
  EXPECT_EQ(take(), "100 store flush\n");

  // Written and flushed within one poll: both show.
  store->setBool("smoke", true);
  // The line break in the value must come out as \x0a, or one event would spread over two lines.
  store->setText("name", "My\ngun");
  store->flush();
  EXPECT_EQ(take(), "100 store smoke=true\n100 store name=\"My\\x0agun\"\n100 store flush\n");

  // The same value again changes nothing; a removal shows.
  store->setInt("shots", 3);
  EXPECT_EQ(take(), "");
  store->remove("old");
  EXPECT_EQ(take(), "100 store old removed\n");
  store->flush();
  EXPECT_EQ(take(), "100 store flush\n");
  EXPECT_EQ(take(), "");
}

TEST_F(EventPrinterTest, ReopenedStoreIsANewBaseline) {
  openStore();
  store->setInt("a", 1);
  take();
  // With the store gone the printer's function returns null, and a poll must then print nothing.
  store.reset();
  EXPECT_EQ(take(), "");
  openStore();  // a=1 was never flushed, so the new store is empty
  EXPECT_EQ(take(), "");
  store->setInt("a", 1);
  EXPECT_EQ(take(), "0 store a=1\n");
}

// A double that is whole prints as 2.0, so it cannot be read as the integer 2, and control
// characters and backslashes inside a text are escaped.
TEST(EventPrinterFormat, ValuesKeepTheirKind) {
  const std::pair<StoreValue, const char*> cases[] = {
      {StoreValue(std::int64_t{5}), "5"},
      {StoreValue(std::int64_t{-12}), "-12"},
      {StoreValue(2.0), "2.0"},
      {StoreValue(0.25), "0.25"},
      {StoreValue(1e300), "1e+300"},
      {StoreValue(true), "true"},
      {StoreValue(false), "false"},
      {StoreValue(std::string("")), "\"\""},
      {StoreValue(std::string("a\\b\x1b")), "\"a\\\\b\\x1b\""},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(EventPrinter::formatValue(v), text);
}

TEST_F(EventPrinterTest, ScreensAreTheLabelledFramesEntered) {
  platform::SymbolDef def;
  def.name = "Doc";
  // Frames count from 1 while the vector counts from 0: "home" is frame 2 and "weaponSelect" frame
  // 4, so gotoAndStop(3) below lands on a frame without a label.
  def.frames.resize(4);
  def.frames[1].label = "home";
  def.frames[3].label = "weaponSelect";
  clip = std::make_shared<platform::MovieClip>(def);
  EXPECT_EQ(take(), "");  // frame 1 has no label
  clip->gotoAndStop("home");
  h.advance(50);
  EXPECT_EQ(take(), "50 screen home\n");
  EXPECT_EQ(take(), "");
  clip->gotoAndStop(3);
  EXPECT_EQ(take(), "");
  clip->gotoAndStop("weaponSelect");
  clip->gotoAndStop("home");  // between two polls only the last is seen
  EXPECT_EQ(take(), "50 screen home\n");
}

TEST_F(EventPrinterTest, SoundsAndTorchCallsCarryTheirOwnTimes) {
  platform::VoiceStart v;
  v.name = "Shot9mm";
  h.advance(20);
  h.audio().start(v);
  v.continuation = true;
  h.audio().start(v);  // a later pass of the same play
  // The poll happens at 50 ms, yet the sound must still print with 20, the time at which it
  // started.
  h.advance(30);
  h.torch().acquire();
  h.torch().setTorch(true);
  // The failure is set between the two calls, so turning on succeeds and turning off carries the
  // reason in its line.
  h.torch().setFailure(platform::RecordingTorch::Call::SetTorch, "busy");
  h.torch().setTorch(false);
  h.torch().release();
  EXPECT_EQ(take(),
            "20 sound Shot9mm\n"
            "50 torch acquire\n"
            "50 torch on\n"
            "50 torch off failed: busy\n"
            "50 torch release\n");
}

TEST_F(EventPrinterTest, NoSoundIsMissedWhileTheRecorderDropsOldEntries) {
  // With a window of 4 and a poll after every third start, at most three entries are unread at a
  // time.
  h.audio().setWindow(4);
  platform::VoiceStart v;
  std::string want, got;
  for (int i = 0; i < 300; ++i) {
    const std::string name = "S" + std::to_string(i);
    v.name = name;
    h.audio().start(v);
    want += "0 sound " + name + "\n";
    if (i % 3 == 2) got += take();  // fewer new entries than the window between polls
  }
  got += take();
  EXPECT_EQ(got, want);
  // Clearing empties the recorder behind the printer's back, and the next sound must still be seen
  // as new.
  h.audio().clear();
  v.name = "AfterClear";
  h.audio().start(v);
  EXPECT_EQ(take(), "0 sound AfterClear\n");
}

TEST_F(EventPrinterTest, LogLinesComeAfterWhatCausedThem) {
  openStore();
  take();
  h.advance(10);
  store->setInt("k", 1);
  printer.log("wrote k");
  // The stream is read without a poll, so log() itself must have written the pending store line
  // before its own.
  EXPECT_EQ(out.str(), "10 store k=1\n10 log wrote k\n");
}

}  // namespace
}  // namespace tarvels::desktop
