// Flushes handed to the writer's thread: results are told only where the main
// thread asks for them, success only once the file is on the disk, writes
// made meanwhile stay unflushed, and files land in the order asked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/services.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/store/store_writer.hpp"
#include "store_test_util.hpp"

using namespace tarvels::platform;
using namespace store_test;

namespace {

struct Observed {
  std::vector<std::string> flushes;
  void watch(SettingsStore& s) {
    s.setObserver({nullptr, [this](bool ok) { flushes.push_back(ok ? "flush" : "flush failed"); }});
  }
};

TEST(BackgroundFlush, TheResultIsToldWhereAskedAndOnlyOnceTheFileIsWritten) {
  TempFolder dir;
  auto writer = std::make_shared<StoreWriter>();
  SettingsStore s(dir.path(), "tarvels");
  s.setWriter(writer);
  Observed seen;
  seen.watch(s);

  s.setInt("visitCounter", 1);
  s.flushInBackground();
  s.setInt("visitCounter", 2);  // after the flush was asked: not in its file
  writer->wait();
  EXPECT_TRUE(seen.flushes.empty()) << "told on no thread but the one that delivers";
  EXPECT_EQ(SettingsStore(dir.path(), "tarvels").getInt("visitCounter"), 1);
  EXPECT_EQ(writer->deliver(), 1u);
  EXPECT_EQ(seen.flushes, (std::vector<std::string>{"flush"}));
  EXPECT_TRUE(s.hasUnflushedChanges());

  s.flushInBackground();
  writer->settle();
  EXPECT_FALSE(s.hasUnflushedChanges());
  EXPECT_EQ(SettingsStore(dir.path(), "tarvels").getInt("visitCounter"), 2);
  s.flushInBackground();  // nothing to write: told at once
  EXPECT_EQ(seen.flushes, (std::vector<std::string>{"flush", "flush", "flush"}));
  EXPECT_EQ(writer->pending(), 0u);
}

// Background writes and a flush on the spot keep the order they were asked
// in: the flush waits for those in flight, and the file ends with the last.
TEST(BackgroundFlush, FilesLandInTheOrderAsked) {
  TempFolder dir;
  auto writer = std::make_shared<StoreWriter>();
  SettingsStore s(dir.path(), "tarvels");
  s.setWriter(writer);
  Observed seen;
  seen.watch(s);
  for (int i = 1; i <= 20; ++i) {
    s.setInt("n", i);
    s.setText("filler", std::string(static_cast<std::size_t>(i) * 1000, 'x'));
    s.flushInBackground();
  }
  s.setInt("n", 21);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(seen.flushes.size(), 21u);
  EXPECT_EQ(SettingsStore(dir.path(), "tarvels").getInt("n"), 21);
  EXPECT_FALSE(s.hasUnflushedChanges());
}

TEST(BackgroundFlush, AFailedWriteIsLoggedToldAndTriedAgainLater) {
  TempFolder dir;
  const fs::path blocker = dir.path() / "data";
  writeFile(blocker, "a file where the folder should be");
  auto writer = std::make_shared<StoreWriter>();
  SettingsStore s(blocker / "tarvels", "tarvels");
  s.setWriter(writer);
  Observed seen;
  seen.watch(s);
  s.setInt("visitCounter", 4);
  {
    LogCapture log;
    s.flushInBackground();
    writer->settle();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("flush failed"), std::string::npos) << log.lines[0];
  }
  EXPECT_EQ(seen.flushes, (std::vector<std::string>{"flush failed"}));
  EXPECT_TRUE(s.hasUnflushedChanges());
  fs::remove(blocker);
  s.flushInBackground();
  writer->settle();
  EXPECT_EQ(seen.flushes, (std::vector<std::string>{"flush failed", "flush"}));
  EXPECT_EQ(SettingsStore(blocker / "tarvels", "tarvels").getInt("visitCounter"), 4);
}

// A store closed or moved with a write in flight: the write still lands, and
// its result reaches the moved store or nobody.
TEST(BackgroundFlush, AWriteOutlivesItsStoreAndFollowsAMovedOne) {
  TempFolder dir;
  auto writer = std::make_shared<StoreWriter>();
  {
    SettingsStore gone(dir.path(), "gone");
    gone.setWriter(writer);
    gone.setInt("k", 1);
    gone.flushInBackground();
  }
  Observed seen;
  SettingsStore a(dir.path(), "moved");
  a.setWriter(writer);
  seen.watch(a);
  a.setInt("k", 2);
  a.flushInBackground();
  SettingsStore b(std::move(a));
  writer->settle();
  EXPECT_EQ(seen.flushes, (std::vector<std::string>{"flush"}));
  EXPECT_FALSE(b.hasUnflushedChanges());
  EXPECT_EQ(SettingsStore(dir.path(), "gone").getInt("k"), 1);
  EXPECT_EQ(SettingsStore(dir.path(), "moved").getInt("k"), 2);
}

}  // namespace

namespace {

// The window's services: a store opened waits for the writes in flight, and
// their results are told at the next tick.
TEST(BackgroundFlush, TheWindowsServicesTellResultsAtTheNextTick) {
  TempFolder dir;
  ServicesOptions o;
  o.dataDir = dir.path();
  o.backgroundStoreWrites = true;
  Services services(std::move(o));
  auto s = services.openStore("tarvels");
  Observed seen;
  seen.watch(*s);
  s->setInt("k", 1);
  s->flushInBackground();
  auto other = services.openStore("other");
  EXPECT_EQ(SettingsStore(dir.path(), "tarvels").getInt("k"), 1);
  EXPECT_TRUE(seen.flushes.empty());
  services.runtime.clock.advanceFrames(1);
  EXPECT_EQ(seen.flushes, (std::vector<std::string>{"flush"}));
}

}  // namespace
