/*
 * Tests three torches that share one set of calls: init looks for the hardware, acquire takes it,
 * setTorch switches it and release lets it go. The sysfs torch works on a fake LED folder under
 * the temporary directory, and the tests read its brightness files to see what was written. The
 * recording torch is checked through its entries and through failures injected per call. A missing
 * torch is treated as a normal answer: init says false, acquire still succeeds, and only lighting
 * fails.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/clock.hpp"
#include "platform/base/log.hpp"
#include "platform/device/recording_torch.hpp"
#include "platform/device/sysfs_led_torch.hpp"
#include "platform/device/torch.hpp"

namespace tarvels::platform {
namespace {
namespace fs = std::filesystem;

// A fake LED class folder: led0:flash is the torch; the others must be passed over.
class SysfsTorchTest : public ::testing::Test {
 protected:
  // The test's name and the process id go into the folder name, so tests running at the same time
  // do not share one. Whatever an earlier run left under that name is cleared before the LEDs are
  // made.
  SysfsTorchTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() /
           (std::string("tarvels-torch-") + info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    base = root / "leds";
    led("input3::capslock", "1");
    led("led0:flash", "255");
    fs::create_directories(base / "broken:flash");  // no brightness file
    std::ofstream(base / "torch-notes.txt") << "not an LED\n";
    previousSink = setLogSink([this](const std::string& line) { log.push_back(line); });
  }
  // Puts the old sink back before the members go, because the installed one writes to this
  // object's log.
  ~SysfsTorchTest() override {
    setLogSink(previousSink);
    fs::remove_all(root);
  }

  // Each LED starts dark. An empty max leaves the max_brightness file out altogether, which is a
  // different case from one with unusable text.
  void led(const std::string& name, const std::string& max) {
    fs::create_directories(base / name);
    std::ofstream(base / name / "brightness") << "0\n";
    if (!max.empty()) std::ofstream(base / name / "max_brightness") << max << "\n";
  }
  // Returns the text with its line break, hence the "255\n" in the checks. A file that cannot be
  // opened reads as an empty string.
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string brightness(const std::string& name) const { return read(base / name / "brightness"); }

  fs::path root, base;
  std::vector<std::string> log;
  LogSink previousSink;
};

TEST_F(SysfsTorchTest, FindsTheFlashLedAndSwitchesIt) {
  SysfsLedTorch torch(base);
  EXPECT_TRUE(torch.init());
  // By name broken:flash comes before led0:flash, so it is passed over for its missing brightness
  // file and not for its place in the list.
  EXPECT_EQ(torch.led(), base / "led0:flash");
  EXPECT_EQ(torch.maxBrightness(), 255);

  // Finding the LED is not enough. Before acquire the call fails with a message and leaves the
  // file as it was.
  EXPECT_FALSE(torch.setTorch(true));  // not acquired yet
  EXPECT_EQ(torch.lastError(), "torch not acquired");
  EXPECT_EQ(brightness("led0:flash"), "0\n");

  ASSERT_TRUE(torch.acquire());
  // Acquiring, lighting and releasing may each be repeated; the second call succeeds and changes
  // nothing.
  EXPECT_TRUE(torch.acquire());
  EXPECT_TRUE(torch.setTorch(true));
  EXPECT_EQ(brightness("led0:flash"), "255\n");
  EXPECT_TRUE(torch.setTorch(true));
  EXPECT_TRUE(torch.lit());
  EXPECT_TRUE(torch.setTorch(false));
  EXPECT_EQ(brightness("led0:flash"), "0\n");

  EXPECT_TRUE(torch.setTorch(true));
  EXPECT_TRUE(torch.release());  // puts it out
  EXPECT_EQ(brightness("led0:flash"), "0\n");
  EXPECT_TRUE(torch.release());
  EXPECT_FALSE(torch.acquired());

  EXPECT_EQ(brightness("input3::capslock"), "0\n");
  // Guards against a write that would create the file in a folder that never had one.
  EXPECT_FALSE(fs::exists(base / "broken:flash" / "brightness"));
  EXPECT_TRUE(log.empty());
}

TEST_F(SysfsTorchTest, UnreadableMaxBrightnessLightsWithOne) {
  fs::remove_all(base);
  led("white:torch", "");
  // Neither LED gives a usable maximum: amber's is not a number and white has no such file. The
  // torch then falls back to writing 1.
  led("amber:torch", "full");  // first by name
  SysfsLedTorch torch(base);
  ASSERT_TRUE(torch.acquire());  // initialises on the way
  EXPECT_EQ(torch.led(), base / "amber:torch");
  EXPECT_TRUE(torch.setTorch(true));
  EXPECT_EQ(brightness("amber:torch"), "1\n");
  // Only the chosen LED is lit, although both names would do.
  EXPECT_EQ(brightness("white:torch"), "0\n");
}

TEST_F(SysfsTorchTest, FollowsLinkedLedEntriesAsTheKernelListsThem) {
  fs::remove_all(base);
  fs::create_directories(base);
  fs::path device = root / "devices" / "flash-led";
  fs::create_directories(device);
  std::ofstream(device / "brightness") << "0\n";
  std::ofstream(device / "max_brightness") << "7\n";
  // The LED folder holds nothing but this link, so a search that took only real directories would
  // find no torch.
  fs::create_directory_symlink(device, base / "led1:torch");

  SysfsLedTorch torch(base);
  ASSERT_TRUE(torch.init());
  ASSERT_TRUE(torch.acquire());
  ASSERT_TRUE(torch.setTorch(true));
  // Read through the device's own folder, which shows that the write went through the link: 7 is
  // the maximum set there.
  EXPECT_EQ(read(device / "brightness"), "7\n");
}

TEST_F(SysfsTorchTest, NoTorchWhereThereIsNoLed) {
  struct Case {
    const char* what;
    fs::path folder;
  };
  fs::create_directories(root / "empty");
  std::ofstream(root / "plain-file") << "x";
  // Three ways to have no LED, which must all behave alike, without an exception from the folder
  // scan.
  const Case cases[] = {
      {"missing folder", root / "absent"},
      {"empty folder", root / "empty"},
      {"a file, not a folder", root / "plain-file"},
  };
  for (const auto& c : cases) {
    SysfsLedTorch torch(c.folder);
    EXPECT_FALSE(torch.init()) << c.what;
    EXPECT_EQ(torch.lastError(), "") << c.what;
    // A search that found nothing still counts as done. A failed init, as injected in the
    // recording test below, does not.
    EXPECT_TRUE(torch.initialized()) << c.what;
    EXPECT_TRUE(torch.acquire()) << c.what;  // nothing to hold, nothing wrong
    EXPECT_FALSE(torch.setTorch(true)) << c.what;
    EXPECT_EQ(torch.lastError(), "no torch") << c.what;
    // Without a torch the light is already off, so this request is met, while asking for light is
    // refused.
    EXPECT_TRUE(torch.setTorch(false)) << c.what;
    EXPECT_TRUE(torch.release()) << c.what;
  }
  // Having no torch is not worth a log line, not even when lighting was refused.
  EXPECT_TRUE(log.empty());
}

TEST_F(SysfsTorchTest, WriteFailuresAreReportedAndLogged) {
  SysfsLedTorch torch(base);
  ASSERT_TRUE(torch.acquire());
  // Removed only after acquire, so the failure comes from the write itself and not from the
  // search.
  fs::remove_all(base / "led0:flash");  // the LED went away
  EXPECT_FALSE(torch.setTorch(true));
  EXPECT_FALSE(torch.lit());
  EXPECT_NE(torch.lastError().find("cannot write"), std::string::npos) << torch.lastError();
  ASSERT_EQ(log.size(), 1u);
  // A backward search from position 0 can match only at the very start, so this checks the prefix.
  EXPECT_EQ(log[0].rfind("torch: ", 0), 0u) << log[0];
}

// Gives the same answers as a sysfs torch that found no LED, without searching for one.
TEST(NoTorchTest, HasNothingToLight) {
  NoTorch torch;
  EXPECT_FALSE(torch.init());
  EXPECT_TRUE(torch.lastError().empty());
  EXPECT_TRUE(torch.acquire());
  EXPECT_FALSE(torch.setTorch(true));
  EXPECT_TRUE(torch.setTorch(false));
  EXPECT_TRUE(torch.release());
}

using Call = RecordingTorch::Call;

TEST(RecordingTorchTest, RecordsEveryCallWithItsTime) {
  Scheduler clock;
  RecordingTorch torch(clock);
  EXPECT_TRUE(torch.init());
  clock.advanceBy(100);
  torch.acquire();
  torch.setTorch(true);
  clock.advanceBy(40);
  torch.setTorch(false);
  torch.release();

  const auto& e = torch.entries();
  ASSERT_EQ(e.size(), 5u);  // acquire after init records no second lookup
  EXPECT_EQ(e[0].call, Call::Init);
  EXPECT_EQ(e[1].call, Call::Acquire);
  // Times are in microseconds: 100 ms gives 100'000, and the 40 ms before switching off make it
  // 140'000.
  EXPECT_EQ(e[1].time, 100'000);
  EXPECT_EQ(e[2].call, Call::SetTorch);
  EXPECT_TRUE(e[2].on);
  EXPECT_EQ(e[3].time, 140'000);
  EXPECT_FALSE(e[3].on);
  EXPECT_EQ(e[4].call, Call::Release);
  for (const auto& entry : e) EXPECT_TRUE(entry.ok);
}

TEST(RecordingTorchTest, InjectedFailuresCarryTheirMessage) {
  Scheduler clock;
  RecordingTorch torch(clock);
  // An injected failure stays in place until it is cleared, so each call of that kind fails with
  // the same message.
  torch.setFailure(Call::Init, "camera busy");
  EXPECT_FALSE(torch.init());
  EXPECT_EQ(torch.lastError(), "camera busy");
  EXPECT_FALSE(torch.initialized());
  torch.clearFailure(Call::Init);
  EXPECT_TRUE(torch.init());

  torch.setFailure(Call::Acquire, "denied");
  EXPECT_FALSE(torch.acquire());
  // As on a device: a torch that could not be taken cannot be lit.
  EXPECT_FALSE(torch.setTorch(true));
  EXPECT_EQ(torch.lastError(), "torch not acquired");
  torch.clearFailures();
  ASSERT_TRUE(torch.acquire());

  torch.setFailure(Call::SetTorch, "flash failed");
  EXPECT_FALSE(torch.setTorch(true));
  EXPECT_FALSE(torch.setTorch(true));
  EXPECT_FALSE(torch.lit());
  torch.setFailure(Call::Release, "stuck");
  // A failed release leaves the torch held, so the caller can try again.
  EXPECT_FALSE(torch.release());
  EXPECT_TRUE(torch.acquired());

  auto sets = torch.entriesOf(Call::SetTorch);
  // The first of the three is the call refused for want of acquire. The injected failures are the
  // second and third, which is why index 1 is checked.
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_FALSE(sets[1].ok);
  EXPECT_EQ(sets[1].error, "flash failed");
  auto releases = torch.entriesOf(Call::Release);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0].error, "stuck");
}

TEST(RecordingTorchTest, WithoutATorchInitAnswersNoAndSucceeds) {
  Scheduler clock;
  // The second argument says whether there is a torch at all.
  RecordingTorch torch(clock, false);
  EXPECT_FALSE(torch.init());
  ASSERT_EQ(torch.entries().size(), 1u);
  EXPECT_TRUE(torch.entries()[0].ok);  // no torch is an answer, not a failure
  EXPECT_TRUE(torch.acquire());
  EXPECT_FALSE(torch.setTorch(true));
  EXPECT_EQ(torch.lastError(), "no torch");
}

}  // namespace
}  // namespace tarvels::platform
