/*
 * Uses the Harness the way a test of the whole app would: it finds display objects by dotted path,
 * taps and drags them on a clock that moves only when told, and reads back sounds, log lines,
 * stored values and sensor readings. Most tests switch asset loading off and build the few sprites
 * they need. Each harness has its own data folder, which goes when the harness does.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/log.hpp"
#include "platform/harness/harness.hpp"
#include "platform/store/default_read.hpp"

using namespace tarvels::platform;

namespace {
// The rectangle is drawn from the local origin; x and y move the sprite, so a nested box is placed
// relative to its parent.
std::shared_ptr<Sprite> box(const std::string& n, double x, double y, double w, double h) {
  auto s = std::make_shared<Sprite>();
  s->name = n;
  ShapeDef r;
  r.kind = ShapeDef::Kind::Rect;
  r.w = w;
  r.h = h;
  r.fill = Paint::solid({0, 0, 0, 1});
  s->graphics.push_back(r);
  s->x = x;
  s->y = y;
  return s;
}
}  // namespace

TEST(Harness, TouchesByPathThroughTheDocumentAndTimedDrags) {
  Harness h({.loadAssets = false});
  auto doc = h.stage().addChild(std::make_shared<Sprite>());
  doc->name = "document";
  auto gun = doc->addChild(box("stage_Gun", 100, 100, 400, 200));
  auto slide = gun->addChild(box("mc_Slide", 0, 0, 100, 20));
  std::vector<std::string> got;
  slide->addEventListener(TouchEvents::TOUCH_TAP, nullptr, "t", [&](Event&) { got.push_back("tap@" + std::to_string(h.nowMs())); });
  // Starts a drag for whichever finger lands, so h.drag really moves the slide. It runs for the
  // tap as well.
  slide->addEventListener(TouchEvents::TOUCH_BEGIN, nullptr, "b", [&](Event& e) {
    slide->startTouchDrag(static_cast<TouchEvent&>(e).touchPointID);
  });

  // Paths resolve from the stage and from the document alike.
  EXPECT_EQ(h.find("stage_Gun.mc_Slide"), slide);
  EXPECT_EQ(h.find("document.stage_Gun"), gun);
  h.tap("stage_Gun.mc_Slide");
  // The tap takes no time on the clock, and std::to_string writes a double with six decimals.
  EXPECT_EQ(got, (std::vector<std::string>{"tap@0.000000"}));
  // A path that leads nowhere throws, so a misspelt name cannot pass as a tap that did nothing.
  EXPECT_THROW(h.tap("stage_Gun.mc_Nothing"), std::runtime_error);

  // A drag moves in frame steps and lands exactly where asked, at the asked time.
  slide->x = 0;
  h.drag(2, "stage_Gun.mc_Slide", -60, 0, 100);
  EXPECT_DOUBLE_EQ(slide->x, -60);
  EXPECT_NEAR(h.nowMs(), 100, 0.001);
}

TEST(Harness, RecordsSoundsLogsAndKeepsTheStoreInItsOwnFolder) {
  // Kept outside the inner scope, so the folder can be looked for after the harness is destroyed.
  std::filesystem::path folder;
  {
    Harness h;
    folder = h.dataDir();
    auto shot = h.services().sounds.create("Shot1911");
    shot.play();
    h.advance(10);
    shot.play();
    EXPECT_EQ(h.soundsPlayed(), (std::vector<std::string>{"Shot1911", "Shot1911"}));
    trace("hello\nforged line");
    // The line break is logged as the four characters \x0a, so one trace call cannot pass for two
    // lines.
    EXPECT_TRUE(h.logged("hello\\x0aforged"));

    auto store = h.services().openStore("tarvels");
    store->setInt("lastGunSelected", 3);
    // The file is looked for only after the flush has succeeded.
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(std::filesystem::exists(folder / "tarvels.json"));
    EXPECT_EQ(readInt(*store, "lastGunSelected", 1, 1, 25), 3);
    EXPECT_TRUE(h.key(Key::Back));
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(Harness, SeededRandomIsRepeatable) {
  double first;
  {
    Harness h({.seed = 42, .loadAssets = false});
    // Both harnesses take their first number straight after construction, so any draw added during
    // set-up must itself be repeatable.
    first = h.runtime().random.next();
  }
  Harness again({.seed = 42, .loadAssets = false});
  EXPECT_DOUBLE_EQ(again.runtime().random.next(), first);
}

TEST(Harness, DeviceBackendsAreRecordersThatTheTestSteers) {
  Harness h({.loadAssets = false, .hasTorch = false});
  EXPECT_FALSE(h.services().torch->init());
  auto reader = h.services().makeAccelerometer();
  reader->setRequestedUpdateInterval(25);
  std::vector<double> xs;
  reader->addEventListener("update", nullptr, "r", [&](Event& e) {
    xs.push_back(static_cast<AccelerometerEvent&>(e).accelerationX);
  });
  h.tilt(0.5, 0, 0.8);
  // The reader asks for an update each 25 ms, so the two advances of 25 give one reading each: the
  // tilt first, then the shake.
  h.advance(25);
  h.shake();
  h.advance(25);
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_DOUBLE_EQ(xs[0], 0.5);
  EXPECT_NE(xs[1], 0.5);  // the shake shows
  EXPECT_TRUE(h.services().device.openLink("https://example.org") == false);  // not configured
}
