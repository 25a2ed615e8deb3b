// Long runs keep the recorders' memory flat: only the latest entries stay.
#include <gtest/gtest.h>

#include "platform/base/clock.hpp"
#include "platform/device/recording_device_host.hpp"
#include "platform/device/recording_torch.hpp"

namespace tarvels::platform {
namespace {

TEST(RecordingWindow, OnlyTheLatestCallsAreKeptButAllAreCounted) {
  Scheduler clock;
  RecordingTorch torch(clock);
  torch.setWindow(8);
  for (int i = 0; i < 1000; ++i) {
    clock.advanceBy(1);
    // The torch was never acquired, so these calls do not succeed, yet each one is recorded and
    // counted.
    torch.setTorch(i % 2 == 0);
  }
  EXPECT_EQ(torch.recorded(), 1000u);
  ASSERT_GE(torch.entries().size(), 8u);
  // The window is the least that stays, not an exact size: set to 8, the recorder may hold up to
  // twice that.
  EXPECT_LE(torch.entries().size(), 16u);
  EXPECT_EQ(torch.entries().back().time, clock.now());  // the last call is the newest kept
  // The last pass has i = 999, which is odd and so asks for off.
  EXPECT_FALSE(torch.entries().back().on);
  torch.clear();
  EXPECT_EQ(torch.recorded(), 0u);
}

TEST(RecordingWindow, AQuitStaysKnownAfterItsEntryIsGone) {
  Scheduler clock;
  RecordingDeviceHost host(clock);
  host.setWindow(4);
  host.quit();
  for (int i = 0; i < 100; ++i) host.frameRateChanged(i % 2 ? 30 : 60);
  EXPECT_TRUE(host.entriesOf(RecordingDeviceHost::Kind::Quit).empty());
  // The hundred rate changes pushed the quit out of a window of 4, so the answer has to come from
  // a flag kept apart from the entries. Clearing resets that flag too.
  EXPECT_TRUE(host.quitRequested());
  host.clear();
  EXPECT_FALSE(host.quitRequested());
}

}  // namespace
}  // namespace tarvels::platform
