#include <cmath>
#include <fstream>
#include <limits>

#include "app/delayed_function_call.hpp"
#include "app/store_keys.hpp"
#include "app_fixture.hpp"
#include "platform/store/default_read.hpp"

namespace tarvels::app::testing {
namespace {

using platform::Key;
using platform::RecordingTorch;

TEST_F(AppTest, SplashMovesHomeAtTwoAndAHalfSecondsAndOnlyOnce) {
  start();
  EXPECT_EQ(doc().currentFrame(), 1);
  h->advanceFrames(1);
  ASSERT_EQ(doc().currentFrame(), 2);
  EXPECT_TRUE(doc().delayFunctionActive);
  EXPECT_EQ(doc().maxBulletsSpawned, 4);
  EXPECT_EQ(doc().maxSmokePuffsShells, 10);
  EXPECT_EQ(doc().defaultYForWarningSymbol, 540);
  EXPECT_EQ(doc().delayTimeGrenade(), 0);
  double t0 = h->nowMs();
  h->key(Key::Back);  // swallowed on the splash
  h->advanceTo(t0 + 2499);
  EXPECT_EQ(doc().currentFrame(), 2);
  h->advanceTo(t0 + 2500);
  EXPECT_EQ(label(), "home");
  EXPECT_FALSE(doc().delayFunctionActive);
  // Later expiries change nothing: the app stays on the screen it is on.
  h->tap("homeSelectTarvel");
  h->advance(600);
  ASSERT_EQ(label(), "weaponSelect");
  h->advance(10000);
  EXPECT_EQ(label(), "weaponSelect");
}

// BACK over every screen and state: prevented on frames 1..5, a leave at most once.
struct BackCase {
  const char* name;
  std::function<void(AppTest&)> arrange;
  int presses;
  const char* expected;      // the screen after the presses and 1 s
  bool defaultPrevented;
};

TEST_F(AppTest, BackKeyOverEveryScreen) {
  auto toTutorials = [](AppTest& t) {
    t.toSelection();
    t.h->tap("viewTutorial");
    t.h->advance(600);
    ASSERT_EQ(t.label(), "tutorials");
  };
  std::vector<BackCase> cases = {
      {"splash", [](AppTest& t) { t.start(); t.h->advanceFrames(2); }, 1, "", true},
      {"home", [](AppTest& t) { t.toHome(); }, 3, "home", true},
      {"selection", [](AppTest& t) { t.toSelection(); }, 1, "home", true},
      {"selection, pressed during the leave", [](AppTest& t) { t.toSelection(); }, 4, "home", true},
      {"tutorials, pressed during the leave", toTutorials, 5, "weaponSelect", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    c.arrange(*this);
    bool prevented = false;
    for (int i = 0; i < c.presses; ++i) {
      prevented = !h->key(Key::Back) || prevented;
      h->advance(50);
    }
    h->advance(1000);
    EXPECT_EQ(prevented, c.defaultPrevented);
    if (std::string(c.expected).empty())
      EXPECT_EQ(doc().currentFrame(), 2);
    else
      EXPECT_EQ(label(), c.expected);
  }
}

TEST_F(AppTest, BackOnAStandInWeaponScreenReturnsToSelection) {
  AppOptions o;
  // The app outlives this body (the carousel's picture is cleaned up at teardown).
  auto log = std::make_shared<std::vector<std::string>>();
  auto& order = *log;
  o.extraRows = [this, log](ScreenRegistry& r) {
    // The C4 as if its screen were not built; it has no companion.
    r.addBuilder("weapon22", {});
    r.addClip("c4_All", {[this, log] {
                           log->push_back("clip made");
                           return std::make_shared<platform::MovieClip>(h->runtime(), "selection_Weapon12");
                         },
                         [log](platform::DisplayObject&) { log->push_back("clip set up"); },
                         [log](platform::DisplayObject&) { log->push_back("clip cleanup"); }});
  };
  start({}, std::move(o));
  h->advanceTo(2600);
  h->tap("homeSelectTarvel");
  h->advance(2000);
  for (int i = 0; i < 20; ++i) sel().gotoNextWeaponRight();
  auto since = [&](std::size_t from) { return std::vector<std::string>(order.begin() + from, order.end()); };
  const std::size_t atTap = order.size();  // the carousel's picture of the clip stands
  h->tap("selectionWeaponImgAll");
  h->advance(700);
  ASSERT_EQ(label(), "weapon22");
  // The screen makes and sets up its own clip; the carousel's picture goes.
  EXPECT_EQ(since(atTap), (std::vector<std::string>{"clip made", "clip set up", "clip cleanup"}));
  ASSERT_TRUE(doc().slot("stage_C4"));
  EXPECT_EQ(doc().getChildIndex(doc().slot("stage_C4").get()), 0);  // at the bottom
  const std::size_t atBack = order.size();
  EXPECT_FALSE(h->key(Key::Back));
  EXPECT_EQ(label(), "weaponSelect");
  EXPECT_FALSE(doc().slot("stage_C4"));
  // The screen's clip is cleaned up before the carousel makes its picture anew.
  ASSERT_GT(order.size(), atBack);
  EXPECT_EQ(order[atBack], "clip cleanup");
}

// A weapon whose clip cannot be made (planted: its factory makes nothing) is
// left for the selection with one line, and the selection still works.
TEST_F(AppTest, WeaponWithoutClipLogsOnceAndReturnsToSelection) {
  // The rows are registered as the app starts, before its extra rows.
  std::string cls;
  AppOptions options;
  options.extraRows = [&cls](ScreenRegistry& r) {
    cls = carouselAt(1).clipClass;
    r.addClip(cls, {[] { return nullptr; }, {}, {}});
  };
  start({}, std::move(options));
  h->advanceTo(2500);
  h->advance(2100);
  h->tap("homeSelectTarvel");
  h->advance(1500);
  ASSERT_EQ(label(), "weaponSelect");
  ASSERT_EQ(sel().position(), 1);
  h->tap("selectionWeaponImgAll");
  h->advance(700);
  EXPECT_EQ(label(), "weaponSelect");
  int lines = 0;
  for (const auto& l : h->log()) lines += l.find("no clip " + cls) != std::string::npos;
  EXPECT_EQ(lines, 1);
  sel().gotoNextWeaponRight();
  h->advance(700);
  h->tap("selectionWeaponImgAll");
  h->advance(700);
  EXPECT_EQ(label(), carouselAt(2).label);
}

// The weapon whose row asks for 30 frames a second gets them while its screen
// stands; the selection around it runs at 60.
TEST_F(AppTest, AScreenRunsAtItsRowsFrameRate) {
  toSelection();
  int ticks = 0;
  auto& clock = h->runtime().clock;
  const auto hook = clock.addHook(platform::Scheduler::Phase::EnterFrame, [&] { ++ticks; });
  auto ticksInASecond = [&] {
    ticks = 0;
    h->advance(1000);
    return ticks;
  };
  EXPECT_NEAR(ticksInASecond(), 60, 1);
  const WeaponScreenRow* slow = nullptr;
  for (const auto* r : carousel())
    if (r->fps == 30) slow = r;
  ASSERT_TRUE(slow);
  while (sel().position() != slow->carousel.position) sel().gotoNextWeaponRight();
  h->advance(700);
  h->tap("selectionWeaponImgAll");
  h->advance(700);
  ASSERT_EQ(label(), slow->label);
  EXPECT_NEAR(ticksInASecond(), 30, 1);
  clock.removeHook(hook);
}

TEST_F(AppTest, DelayedFunctionCallRunsOnceAndSurvivesAKillOfEveryTween) {
  start();
  int runs = 0;
  // What the calls capture lives as long as they are pending, and no longer.
  auto held = std::make_shared<int>(0);
  std::weak_ptr<int> captured = held;
  auto& clock = h->runtime().clock;
  delayedFunctionCall::start(clock, [&runs, held] { ++runs; }, 3000);
  delayedFunctionCall::start(clock, [&runs, held] { runs += 10; }, 100);
  held.reset();
  h->runtime().tweens.killAll();  // what a weapon screen's leave does
  h->advance(2999);
  EXPECT_EQ(runs, 10);
  EXPECT_FALSE(captured.expired());
  h->advance(1);
  EXPECT_EQ(runs, 11);
  h->advance(10000);
  EXPECT_EQ(runs, 11);
  EXPECT_TRUE(captured.expired());
}

// ---------------------------------------------------------------- store

TEST(StoreKeys, PanelTagIsNotTheScreenTag) {
  platform::SettingsStore s(std::filesystem::temp_directory_path() / "tarvels-keys-test", "t");
  s.setInt(keys::perWeapon("accMenuActive", "M4"), 1);
  EXPECT_EQ(keys::perWeapon("accMenuActive", "M4V2"), "accMenuActiveM4V2Data");
  EXPECT_EQ(platform::readInt(s, keys::perWeapon("accMenuActive", "M4V2"), 2), 2);
  EXPECT_EQ(keys::gunNameKey(6), "gun06Name");
}

// Values that choose or index read typed and range-checked.
TEST_F(AppTest, StoredPositionsOfTheWrongKindOrRangeReadAsTheDefault) {
  struct Case {
    const char* name;
    std::function<void(platform::SettingsStore&)> write;
    int position;
  };
  start();  // the carousel's size comes from the rows the app registers
  const int last = static_cast<int>(carousel().size());
  std::vector<Case> cases = {
      {"absent", [](auto&) {}, 1},
      {"zero", [](auto& s) { s.setInt("lastGunSelected", 0); }, 1},
      {"false", [](auto& s) { s.setBool("lastGunSelected", false); }, 1},
      {"empty text", [](auto& s) { s.setText("lastGunSelected", ""); }, 1},
      {"NaN", [](auto& s) { s.setNumber("lastGunSelected", std::nan("")); }, 1},
      {"text", [](auto& s) { s.setText("lastGunSelected", "7"); }, 1},
      {"too large", [&](auto& s) { s.setInt("lastGunSelected", last + 1); }, 1},
      {"negative", [](auto& s) { s.setInt("lastGunSelected", -4); }, 1},
      {"fraction", [](auto& s) { s.setNumber("lastGunSelected", 3.5); }, 1},
      {"whole number", [](auto& s) { s.setNumber("lastGunSelected", 7.0); }, 7},
      {"in range", [&](auto& s) { s.setInt("lastGunSelected", last); }, last},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    toSelection([&](platform::SettingsStore& s) {
      c.write(s);
      s.setInt("tarvelSizeData", 3);    // out of range: full length
      s.setInt("rotate180Data", 9);     // out of range: rotated right
    });
    EXPECT_EQ(sel().position(), c.position);
    EXPECT_EQ(sel().tarvelSize, 1);
    EXPECT_EQ(h->services().device.orientation(), platform::Orientation::RotatedRight);
  }
}

TEST_F(AppTest, BrokenStoreFileIsKeptAsideAndTheAppStartsOnDefaults) {
  std::filesystem::create_directories(h->dataDir());
  {
    std::ofstream f(h->dataDir() / "tarvels.json");
    f << "{ not json";
  }
  toSelection();
  EXPECT_EQ(sel().position(), 1);
  bool aside = false;
  for (auto& e : std::filesystem::directory_iterator(h->dataDir()))
    aside = aside || e.path().filename().string().find("broken") != std::string::npos;
  EXPECT_TRUE(aside);
}

// ---------------------------------------------------------------- torch

// As a background write that failed leaves them: written, not on the disk.
TEST_F(AppTest, WritesNotYetFlushedAreFlushedAtExit) {
  toHome();
  store().setInt("visitCounter", 99);
  ASSERT_TRUE(store().hasUnflushedChanges());
  app.reset();
  EXPECT_EQ(h->services().openStore("tarvels")->getInt("visitCounter"), 99);
}

TEST_F(AppTest, TorchQueryReleasesTheCameraAtOnce) {
  start();
  h->advanceFrames(2);
  EXPECT_TRUE(doc().cameraFlashIsSupported);
  EXPECT_FALSE(doc().cameraAccessNeeded);
  EXPECT_FALSE(h->torch().acquired());
  h->advanceTo(3000);
  EXPECT_FALSE(h->torch().acquired());  // not held on home
}

TEST_F(AppTest, TorchWithoutLightOrFailingInitOffersNoTorch) {
  h->torch().setHasTorch(false);
  start();
  h->advanceFrames(2);
  EXPECT_FALSE(doc().cameraFlashIsSupported);

  restart();
  h->torch().setFailure(RecordingTorch::Call::Init, "camera service died");
  start();
  h->advanceFrames(2);
  EXPECT_FALSE(doc().cameraFlashIsSupported);
  EXPECT_TRUE(h->logged("camera did not initializecamera service died"));
}

TEST_F(AppTest, TorchProtocol) {
  toHome();
  auto& torch = h->torch();
  // A screen switches its torch option on: the camera is held and shots light it.
  doc().fl_makeFlashCall();
  doc().cameraAccessNeeded = true;
  EXPECT_TRUE(torch.acquired());
  doc().turnOnFlash();
  EXPECT_TRUE(torch.entriesOf(RecordingTorch::Call::SetTorch).back().on);
  doc().turnOffFlash();
  // Background: released whatever the state; foreground: acquired again for the screen.
  h->services().device.deactivate();
  EXPECT_FALSE(torch.acquired());
  EXPECT_TRUE(doc().cameraAccessNeeded);
  h->services().device.activate();
  EXPECT_TRUE(torch.acquired());
  // Option off: shots no longer touch the torch.
  doc().fl_killFlashCall();
  doc().cameraAccessNeeded = false;
  auto calls = torch.entriesOf(RecordingTorch::Call::SetTorch).size();
  doc().turnOnFlash();
  EXPECT_EQ(torch.entriesOf(RecordingTorch::Call::SetTorch).size(), calls);
  // Back from the background on the home screen: the orientation again, no camera.
  h->services().device.deactivate();
  h->services().device.activate();
  EXPECT_FALSE(torch.acquired());
  // Failures are logged, never thrown.
  torch.setFailure(RecordingTorch::Call::Acquire, "busy");
  doc().fl_makeFlashCall();
  EXPECT_TRUE(h->logged("ERROR: busy"));
}

TEST_F(AppTest, DeviceTurningNeverChangesTheOrientation) {
  toHome([](platform::SettingsStore& s) { s.setInt("rotate180Data", 3); });
  auto& dev = h->services().device;
  EXPECT_EQ(dev.orientation(), platform::Orientation::UpsideDown);
  dev.deviceTurned(platform::Orientation::Default);
  EXPECT_EQ(dev.orientation(), platform::Orientation::UpsideDown);
  EXPECT_TRUE(dev.keepAwake());
}

}  // namespace
// A leave started while the entrance is still playing (its delayed parts not yet
// begun) must still reach the next screen.
TEST_F(AppTest, LeavingDuringTheEntranceStillReachesTheNextScreen) {
  for (double at : {2600.0, 3000.0, 3500.0, 3900.0}) {
    restart();
    start();
    h->advanceTo(at);
    ASSERT_EQ(label(), "home");
    h->tap("homeSelectTarvel");
    h->advance(1500);
    EXPECT_EQ(label(), "weaponSelect") << "leave at " << at << " ms";
  }
}

}  // namespace tarvels::app::testing
