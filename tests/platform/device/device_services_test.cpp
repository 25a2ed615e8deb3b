/*
 * Runs DeviceServices against a RecordingDeviceHost on a clock moved by hand, so a test sees both
 * what the app side reports and what the host was told, and when. The clock is advanced in
 * milliseconds but read in microseconds: advanceBy(250) shows as 250'000. Events land in one list
 * and log lines in another, and refused links and frame rates are counted by their log lines. The
 * link and name checks at the side need no device at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/device_services.hpp"
#include "platform/device/recording_device_host.hpp"

namespace tarvels::platform {
namespace {

using Kind = RecordingDeviceHost::Kind;

// Members are built in the order they are declared, and that order matters: the log and its sink
// come before the runtime, and the host and runtime before the device that uses them.
class DeviceServicesTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the sink, which writes to this object's log, is out
  // of use by the time that log goes.
  ~DeviceServicesTest() override { setLogSink(previousSink); }

  // Records the events of the given types as "type" or "type before>after".
  void watch(std::initializer_list<const char*> types) {
    for (const char* t : types) {
      device.addEventListener(t, this, "watch", [this](Event& e) {
        // Orientation events are told apart by their class, so one watch can mix them with plain
        // events, which are logged by type alone.
        if (auto* o = dynamic_cast<OrientationEvent*>(&e)) {
          events.push_back(e.type + " " + std::string(orientationName(o->beforeOrientation)) +
                           ">" + std::string(orientationName(o->afterOrientation)));
        } else {
          events.push_back(e.type);
        }
      });
    }
  }

  // Installed first, so the lines of the device's own set-up are caught too.
  std::vector<std::string> log;
  // setLogSink hands back the sink it replaces, kept here for the destructor to restore.
  LogSink previousSink = setLogSink([this](const std::string& line) { log.push_back(line); });
  Runtime rt;
  std::shared_ptr<RecordingDeviceHost> host = std::make_shared<RecordingDeviceHost>(rt.clock);
  // Two of the five links are web links. The other three are dropped during construction with one
  // log line each, so a test starts with three lines in its log unless it clears them.
  DeviceServices device{rt.clock, *rt.stage, host,
                        {"https://example.com/app", "http://example.org/page?id=2",
                         "file:///etc/passwd", "javascript:alert(1)", ""}};
  std::vector<std::string> events;
};

TEST_F(DeviceServicesTest, HardwareKeysReachTheStageAndReportPrevention) {
  std::vector<Key> seen;
  rt.stage->addEventListener(KeyboardEvent::KEY_DOWN, this, "keys", [&](Event& e) {
    auto& k = static_cast<KeyboardEvent&>(e);
    seen.push_back(k.key);
    if (k.key == Key::Back) e.preventDefault();
  });
  // The answer is false when a listener prevented the default. Menu reaches the same listener but
  // is let through, so it answers true.
  EXPECT_FALSE(device.hardwareKeyDown(Key::Back));
  EXPECT_TRUE(device.hardwareKeyDown(Key::Menu));
  EXPECT_TRUE(device.hardwareKeyUp(Key::Back));  // only key-down listeners here
  EXPECT_EQ(seen, (std::vector<Key>{Key::Back, Key::Menu}));
}

TEST(WebLinkTest, OnlyHttpAndHttpsWithAHost) {
  struct Case {
    const char* url;
    bool web;
  };
  // A web link needs http or https in any letter case, two slashes and a host that is not empty.
  // Nothing is trimmed: a space or line break anywhere makes the link fail.
  const Case cases[] = {
      {"http://a", true},          {"https://example.com/x?y=1", true},
      {"HTTPS://Example.com", true}, {"http://", false},
      {"https://", false},         {"https:///etc/passwd", false},
      {"http:/example.com", false}, {"ftp://example.com", false},
      {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
      {"", false},                 {" https://example.com", false},
      {"https://exa mple.com", false}, {"https://example.com\n--x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isWebLink(c.url), c.web) << c.url;
}

TEST_F(DeviceServicesTest, OpensOnlyConfiguredWebLinks) {
  // Entries that are not web links never enter the list.
  EXPECT_EQ(device.allowedLinks(),
            (std::vector<std::string>{"https://example.com/app", "http://example.org/page?id=2"}));
  // One line for each of the three entries dropped at construction.
  EXPECT_EQ(log.size(), 3u);

  rt.clock.advanceBy(250);
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.com/app", true},
      {"http://example.org/page?id=2", true},
      {"file:///etc/passwd", false},        // configured, but not a web link
      {"javascript:alert(1)", false},
      {"", false},
      {"https://example.com/other", false}, // not configured
      {"HTTPS://example.com/app", false},   // configured links match exactly
      {"https://example.com/app\n", false},
  };
  // Removes the three set-up lines, so that the six refusals below can be counted by themselves.
  log.clear();
  for (const auto& c : cases) EXPECT_EQ(device.openLink(c.url), c.opened) << c.url;

  // Refused links must not reach the host at all, not even as a recorded failure.
  EXPECT_EQ(host->linksOpened(),
            (std::vector<std::string>{"https://example.com/app", "http://example.org/page?id=2"}));
  EXPECT_EQ(host->entries().front().time, 250'000);
  ASSERT_EQ(log.size(), 6u);  // one line per refusal
  // One refused link ends in a line break; written raw, it would split its entry into two lines.
  for (const auto& line : log) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST_F(DeviceServicesTest, WithoutAConfiguredListNothingOpens) {
  // Replaces the whole list, so a link that was allowed at construction is now refused.
  device.setAllowedLinks({});
  EXPECT_FALSE(device.openLink("https://example.com/app"));
  EXPECT_TRUE(host->linksOpened().empty());
}

TEST_F(DeviceServicesTest, AppOrientationChangesNotifyTheHostOnce) {
  watch({OrientationEvent::ORIENTATION_CHANGING, OrientationEvent::ORIENTATION_CHANGE});
  EXPECT_EQ(device.orientation(), Orientation::Default);
  rt.clock.advanceBy(100);
  device.setOrientation(Orientation::RotatedRight);
  device.setOrientation(Orientation::RotatedRight);  // already so: nothing
  rt.clock.advanceBy(100);
  device.setOrientation(Orientation::UpsideDown);

  EXPECT_EQ(device.orientation(), Orientation::UpsideDown);
  // The changing event is watched as well but must not appear: a change made by the app is not put
  // to listeners first.
  EXPECT_EQ(events, (std::vector<std::string>{"orientationChange default>rotatedRight",
                                              "orientationChange rotatedRight>upsideDown"}));
  // Three calls give two notices, because the repeated rotatedRight changes nothing.
  auto notices = host->entriesOf(Kind::Orientation);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].text, "rotatedRight");
  EXPECT_EQ(notices[0].time, 100'000);
  EXPECT_EQ(notices[1].text, "upsideDown");
  EXPECT_EQ(notices[1].time, 200'000);
}

TEST_F(DeviceServicesTest, DeviceTurningCanBeCancelled) {
  watch({OrientationEvent::ORIENTATION_CHANGING, OrientationEvent::ORIENTATION_CHANGE});
  bool cancel = true;
  // Added after the watch listener, which therefore still logs an attempt that this one cancels.
  device.addEventListener(OrientationEvent::ORIENTATION_CHANGING, this, "cancel",
                          [&](Event& e) { if (cancel) e.preventDefault(); });

  // Listeners are asked before anything changes. A prevented event leaves the orientation as it
  // was and the host untold.
  device.deviceTurned(Orientation::RotatedLeft);
  EXPECT_EQ(device.orientation(), Orientation::Default);
  EXPECT_TRUE(host->entriesOf(Kind::Orientation).empty());

  cancel = false;
  device.deviceTurned(Orientation::RotatedLeft);
  EXPECT_EQ(device.orientation(), Orientation::RotatedLeft);
  EXPECT_EQ(host->entriesOf(Kind::Orientation).size(), 1u);

  device.setAutoOrients(false);
  device.setAutoOrients(false);
  device.deviceTurned(Orientation::UpsideDown);  // ignored without asking anyone
  EXPECT_EQ(device.orientation(), Orientation::RotatedLeft);

  // The first line is the cancelled turn, the next two are the accepted one. The turn to
  // upsideDown adds nothing, since auto-orientation was already off.
  EXPECT_EQ(events, (std::vector<std::string>{"orientationChanging default>rotatedLeft",
                                              "orientationChanging default>rotatedLeft",
                                              "orientationChange default>rotatedLeft"}));
  // Switching off twice is one change, so the host hears of it once.
  auto auto_ = host->entriesOf(Kind::AutoOrients);
  ASSERT_EQ(auto_.size(), 1u);
  EXPECT_FALSE(auto_[0].flag);
}

TEST(OrientationNameTest, RoundTripsTheFourNames) {
  for (auto o : {Orientation::Default, Orientation::RotatedRight, Orientation::RotatedLeft,
                 Orientation::UpsideDown})
    EXPECT_EQ(orientationFromName(orientationName(o)), o);
  EXPECT_EQ(orientationName(Orientation::RotatedRight), "rotatedRight");
  // Names match by exact case, and an unknown name gives nullopt instead of falling back to
  // Default.
  EXPECT_EQ(orientationFromName("rotatedright"), std::nullopt);
  EXPECT_EQ(orientationFromName(""), std::nullopt);
}

TEST_F(DeviceServicesTest, KeepAwakeFrameRateKeyboardAndQuitAreRecorded) {
  device.setKeepAwake(true);
  rt.clock.advanceBy(50);
  EXPECT_TRUE(device.setFrameRate(30));
  device.requestSoftKeyboard();
  rt.clock.advanceBy(50);
  device.quit();

  EXPECT_TRUE(device.keepAwake());
  EXPECT_DOUBLE_EQ(rt.clock.frameRate(), 30);
  EXPECT_TRUE(device.softKeyboardOpen());
  // The host sees calls in the order they were made, each stamped with the clock at that moment:
  // 0, then two at 50 ms, then quit at 100 ms.
  const auto& e = host->entries();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].kind, Kind::KeepAwake);
  EXPECT_TRUE(e[0].flag);
  EXPECT_EQ(e[0].time, 0);
  EXPECT_EQ(e[1].kind, Kind::FrameRate);
  EXPECT_DOUBLE_EQ(e[1].number, 30);
  EXPECT_EQ(e[1].time, 50'000);
  EXPECT_EQ(e[2].kind, Kind::SoftKeyboard);
  EXPECT_EQ(e[3].kind, Kind::Quit);
  EXPECT_EQ(e[3].time, 100'000);
}

TEST_F(DeviceServicesTest, FrameRateDrivesTheClockAndRefusesNonsense) {
  ASSERT_TRUE(device.setFrameRate(30));
  rt.clock.advanceFrames(3);
  // Three frames at 30 a second are 100 ms exactly. Rounding each frame down to 33'333
  // microseconds would add up to 99'999, so the fraction must carry over.
  EXPECT_EQ(rt.clock.now(), 100'000);
  for (double bad : {0.0, -30.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(device.setFrameRate(bad)) << bad;
  // A refused rate leaves the last good one in force and does not reach the host.
  EXPECT_DOUBLE_EQ(device.frameRate(), 30);
  EXPECT_EQ(host->entriesOf(Kind::FrameRate).size(), 1u);
  EXPECT_EQ(log.size(), 3u + 4u);  // the dropped links, then one line per refused rate
}

TEST_F(DeviceServicesTest, SoftKeyboardClosedIsNoticed) {
  watch({DeviceEvents::SOFT_KEYBOARD_DEACTIVATE});
  device.requestSoftKeyboard();
  // Clears the open flag and tells listeners, though the app itself asked for no close.
  device.softKeyboardClosed();
  EXPECT_FALSE(device.softKeyboardOpen());
  EXPECT_EQ(events, (std::vector<std::string>{"softKeyboardDeactivate"}));
}

TEST_F(DeviceServicesTest, ActivationNoticesPassOnlyChanges) {
  watch({DeviceEvents::ACTIVATE, DeviceEvents::DEACTIVATE});
  EXPECT_TRUE(device.active());
  // The device starts out active, so this call changes nothing and sends no event; the same goes
  // for the second deactivate.
  device.activate();
  device.deactivate();
  device.deactivate();
  EXPECT_FALSE(device.active());
  device.activate();
  EXPECT_EQ(events, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST_F(DeviceServicesTest, WorksWithoutAHost) {
  // A null host is allowed: state still changes and calls still answer. True from openLink means
  // here that the link passed the list, not that something opened it.
  DeviceServices bare(rt.clock, *rt.stage, nullptr, {"https://example.com/"});
  bare.setOrientation(Orientation::UpsideDown);
  bare.setKeepAwake(true);
  EXPECT_TRUE(bare.openLink("https://example.com/"));
  bare.quit();
  EXPECT_EQ(bare.orientation(), Orientation::UpsideDown);
}

}  // namespace
}  // namespace tarvels::platform
