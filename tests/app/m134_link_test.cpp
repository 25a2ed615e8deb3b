// Two apps on one in-memory network, both on the M134 screen: what the user
// does on one gun the other does too while both have the link row on, and
// nothing reaches a device whose row is off or that has left the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/app.hpp"
#include "platform/harness/harness.hpp"
#include "platform/peer/memory_network.hpp"
#include "tests/app/m134_walk.hpp"

namespace tarvels::app::testing {
namespace {

struct Device {
  explicit Device(std::shared_ptr<platform::PeerNetwork> net)
      : h(platform::HarnessOptions{.peerNetwork = std::move(net)}), app(std::make_unique<App>(h.services())) {}
  platform::Harness h;
  std::unique_ptr<App> app;

  std::string label() { return app->document().currentFrameLabel(); }
  long count(const std::string& sound) const {
    auto s = h.soundsPlayed();
    return std::count(s.begin(), s.end(), sound);
  }
  void toM134() { walkToM134(h); }
  void linkRowOn() { linkRowOnM134(h); }
  void leaveScreen() {
    h.tap("gear_Settings");
    h.tap("settings_Menu_All_M134.settings_btn_Back");
    h.advance(1500);
  }
};

// Both devices' clocks move together, a frame at a time, as two devices do.
void together(Device& a, Device& b, double ms) {
  for (double t = 0; t < ms; t += 1000.0 / 60) {
    a.h.advanceFrames(1);
    b.h.advanceFrames(1);
  }
}

// A fires a loaded belt: the safety off, the belt swiped up, the trigger held 1.5 s.
void fireOnA(Device& a, Device& b) {
  a.h.tap("stage_m134.mc_hitbox_Safety");
  together(a, b, 300);
  a.h.drag(2, "stage_m134.mc_hitbox_Track", 0, -40, 200);
  together(a, b, 1000);
  auto t = a.h.find("stage_m134.mc_hitbox_Trigger")->getBounds(nullptr);
  a.h.touchDown(3, t.x + t.w / 2, t.y + t.h / 2);
  together(a, b, 1500);
  a.h.touchUp(3, t.x + t.w / 2, t.y + t.h / 2);
  together(a, b, 1500);
}

struct Pair {
  std::shared_ptr<platform::MemoryNetwork> net = std::make_shared<platform::MemoryNetwork>();
  Device a{net}, b{net};
  Pair() {
    a.toM134();
    b.toM134();
  }
};

TEST(M134Link, APeersGunFiresWithTheOneWorkedWhileBothRowsAreOn) {
  Pair p;
  ASSERT_EQ(p.a.label(), "weapon20");
  ASSERT_EQ(p.b.label(), "weapon20");
  p.a.linkRowOn();
  p.b.linkRowOn();
  together(p.a, p.b, 3000);  // both joined, each has seen the other
  p.b.h.clearRecords();
  fireOnA(p.a, p.b);
  EXPECT_GT(p.a.count("m134_Spin_Fire"), 0);
  EXPECT_EQ(p.b.count("m134_Spin_Start"), 1);
  EXPECT_EQ(p.b.count("m134_Spin_Fire"), 1);
  EXPECT_EQ(p.b.count("m134_Spin_Stop"), 1);
  EXPECT_TRUE(p.b.h.logged("enacting toggleSafetyOff"));
}

TEST(M134Link, NothingReachesADeviceWhoseRowIsOffOrThatLeftTheScreen) {
  for (bool leaves : {false, true}) {
    SCOPED_TRACE(leaves ? "B left the screen" : "B's row off");
    Pair p;
    p.a.linkRowOn();
    p.b.linkRowOn();
    together(p.a, p.b, 3000);
    if (leaves) p.b.leaveScreen();
    else p.b.linkRowOn();  // a second press switches it off again
    together(p.a, p.b, 3000);
    p.b.h.clearRecords();
    fireOnA(p.a, p.b);
    EXPECT_GT(p.a.count("m134_Spin_Fire"), 0);
    EXPECT_EQ(p.b.h.soundsPlayed(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tarvels::app::testing
