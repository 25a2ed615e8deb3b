/*
 * Tests the monkey from the text of a single step up to a whole hunt for a crash. Steps are first
 * sent through scriptOf and desktop::parseScript and compared. The other tests each build their
 * own HeadlessRunner from runnerOptions, because play forks its runs from a runner that has not
 * run any step. The last test adds a faulty clip to the stage before the Monkey starts, so the
 * forked runs carry it, then takes one failing stream through play, shrink, the script text and
 * fails.
 */
#include "monkey.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/screen_table.hpp"
#include "platform/core/stage.hpp"
#include "platform/services/services.hpp"

namespace tarvels::monkey {
namespace {

using Kind = Step::Kind;

TEST(MonkeyScript, EveryLineParsesBackToTheStepThatRan) {
  auto make = [](Kind k, auto fill) {
    Step s;
    s.kind = k;
    fill(s);
    return s;
  };
  // The numbers are chosen to be hard to print: 16.666666666666668 needs all its digits and 1e-5
  // may come out with an exponent. A kind is checked only if it has an entry here.
  const std::vector<Step> steps = {
      make(Kind::Wait, [](Step& s) { s.ms = 16.666666666666668; }),
      make(Kind::Down, [](Step& s) { s.id = 3, s.x = 0.1, s.y = -7.25; }),
      make(Kind::Move, [](Step& s) { s.id = 3, s.x = 1023, s.y = 1e-5; }),
      make(Kind::Up, [](Step& s) { s.id = 3; }),
      make(Kind::Drag, [](Step& s) { s.id = 2, s.path = "stage_Pistol.mc_Slide", s.x = -600, s.y = 0, s.ms = 1500; }),
      make(Kind::Key, [](Step& s) { s.key = platform::Key::Search; }),
      make(Kind::Tilt, [](Step& s) { s.x = 0.33, s.y = -1.99, s.z = 2; }),
      make(Kind::Shake, [](Step&) {}),
      make(Kind::Background, [](Step&) {}),
      make(Kind::Foreground, [](Step&) {}),
      make(Kind::Shot, [](Step& s) { s.file = "monkey.png"; }),
  };
  auto parsed = desktop::parseScript(scriptOf(steps));
  ASSERT_FALSE(parsed.error) << parsed.error->message() << "\n" << scriptOf(steps);
  ASSERT_EQ(parsed.steps.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step &a = steps[i], &b = parsed.steps[i];
    // Doubles are compared with == on purpose, since a replay has to repeat the run exactly.
    // Fields a kind does not set are compared too, so they must come back with their defaults.
    EXPECT_TRUE(a.kind == b.kind && a.id == b.id && a.x == b.x && a.y == b.y && a.z == b.z && a.ms == b.ms &&
                a.path == b.path && a.file == b.file && a.key == b.key)
        << scriptLine(a) << " came back as " << scriptLine(b);
  }
}

desktop::RunnerOptions runnerOptions() {
  desktop::RunnerOptions ro;
  ro.assetDir = TARVELS_ASSET_DIR;
  ro.outDir = std::filesystem::temp_directory_path() / "tarvels-monkey-test-shots";
  return ro;
}

TEST(MonkeyScreens, TheListComesFromTheScreenTableAndWhatExists) {
  std::ostringstream events;
  desktop::HeadlessRunner runner(runnerOptions(), events);
  auto all = everyScreen(runner);
  EXPECT_TRUE(all.count("home") && all.count("weaponSelect") && all.count("tutorials"));
  EXPECT_TRUE(all.count("weapon01"));  // the 1911
  for (const auto& name : all) EXPECT_NE(app::frameOfScreenLabel(name), 0) << name;
}

// A short run cannot reach every screen: its line names those it missed.
TEST(MonkeyScreens, EachSeedNamesTheScreensItDidNotReach) {
  std::ostringstream events;
  desktop::HeadlessRunner runner(runnerOptions(), events);
  const auto all = everyScreen(runner);
  MonkeyOptions o;
  // Few enough steps to leave some screens out. The ASSERT_LT below checks that this held, as the
  // "not reached" part is looked for only after it.
  o.events = 40;
  Monkey m(runner, o);
  auto r = m.play(3);
  ASSERT_FALSE(r.failed) << r.failure;
  const std::string line = seedReport(r, all);
  // rfind with position 0 can match only at the start of the line, so a result of 0 means the line
  // begins with this text.
  EXPECT_EQ(line.rfind("seed 3: " + std::to_string(r.events) + " events, " + std::to_string(r.screens.size()) +
                           " of " + std::to_string(all.size()) + " screens",
                       0),
            0u)
      << line;
  ASSERT_LT(r.screens.size(), all.size()) << line;
  const auto at = line.find(", not reached: ");
  ASSERT_NE(at, std::string::npos) << line;
  // 15 is the length of ", not reached: ". The rest of the line is read as words, so the names
  // have to come last and hold no spaces.
  std::istringstream named(line.substr(at + 15));
  std::set<std::string> missed, expected;
  for (std::string w; named >> w;) missed.insert(w);
  for (const auto& name : all)
    if (!r.screens.count(name)) expected.insert(name);
  EXPECT_EQ(missed, expected) << line;
  // A seed that reached them all says nothing is missing.
  r.screens = all;
  EXPECT_EQ(seedReport(r, all).find("not reached"), std::string::npos);
}

// A clip that exists only here: it dies on its hundredth touch event.
void plantFault(desktop::HeadlessRunner& runner) {
  auto clip = std::make_shared<platform::Sprite>();
  clip->name = "plantedClip";
  platform::ShapeDef box;
  box.kind = platform::ShapeDef::Kind::Rect;
  // With the clip placed at 760, 400 below, the box covers x from 760 to 980 and y from 400 to
  // 560.
  box.x = 0, box.y = 0, box.w = 220, box.h = 160;
  box.fill = platform::Paint::solid(platform::Color{0.9, 0.2, 0.6, 1});
  clip->addChild(std::make_shared<platform::Shape>(std::vector<platform::ShapeDef>{box}));
  clip->x = 760, clip->y = 400;
  // The three listeners hold this one counter, so a begin, two moves and an end add four. It lives
  // as long as they do, and a forked run counts in its own copy, which leaves the parent's at 0
  // for the next run.
  auto touches = std::make_shared<int>(0);
  for (const char* type : {platform::TouchEvents::TOUCH_BEGIN, platform::TouchEvents::TOUCH_MOVE,
                           platform::TouchEvents::TOUCH_END})
    clip->addEventListener(type, clip.get(), "plantedFault", [touches](platform::Event&) {
      // abort raises SIGABRT, which the test expects to see reported as "signal 6".
      if (++*touches == 100) std::abort();
    });
  runner.services().runtime.stage->addChild(clip);
}

TEST(MonkeyPlanted, AFaultOnTheHundredthTouchIsFoundAndShrunkToAFewLines) {
  std::ostringstream events;
  desktop::HeadlessRunner runner(runnerOptions(), events);
  plantFault(runner);
  MonkeyOptions mo;
  mo.events = 3000;
  mo.shotEvery = 0;
  Monkey m(runner, mo);

  SeedResult found;
  // Stops at the first seed that fails, so `found` holds that run, or the run of seed 5 if none
  // did.
  for (std::uint64_t seed = 1; seed <= 5 && !found.failed; ++seed) found = m.play(seed);
  ASSERT_TRUE(found.failed) << "the planted fault was not found";
  EXPECT_NE(found.failure.find("signal 6"), std::string::npos) << found.failure;
  // shrink needs a stream that fails, so the recorded one is replayed before it is shortened.
  ASSERT_TRUE(m.fails(found.stream)) << "the recorded stream does not fail again";

  auto small = m.shrink(found.stream);
  // Five steps can reach the hundredth touch only if they cause 20 touch events each on average,
  // so the shrunk script has to keep steps that send many.
  EXPECT_LE(small.size(), 5u) << scriptOf(small);
  EXPECT_TRUE(m.fails(small));
  // The reproducer is a script the headless runner reads.
  auto again = desktop::parseScript(scriptOf(small));
  ASSERT_FALSE(again.error) << again.error->message();
  // Replays the parsed steps and not `small`, so a detail lost in the text would show as a run
  // that no longer fails.
  EXPECT_TRUE(m.fails(again.steps)) << scriptOf(small);
  std::cout << "found after " << found.events << " events; shrunk " << found.stream.size() << " steps to " << small.size() << " in " << m.trials()
            << " trials:\n" << scriptOf(small);
}

}  // namespace
}  // namespace tarvels::monkey
