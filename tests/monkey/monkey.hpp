#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "desktop/headless_runner.hpp"
#include "desktop/script.hpp"

namespace tarvels::monkey {

using desktop::HeadlessRunner;
using desktop::Step;

// The script line that parses back to `s` (the runner's script format).
std::string scriptLine(const Step& s);
std::string scriptOf(const std::vector<Step>& steps);

// Every screen the app has: home, the selection, the tutorials and each weapon
// screen of the screen table whose clip exists.
std::set<std::string> everyScreen(HeadlessRunner& runner);

// Every demonstration set the tutorial browser shows: the set of each carousel
// place, where it is registered.
std::set<std::string> everyTutorialSet(HeadlessRunner& runner);
// Every weapon screen whose panel or game is registered, by the screen's label.
std::set<std::string> everyCompanion(HeadlessRunner& runner);

struct MonkeyOptions {
  int events = 2000;         // steps a seed plays
  int shotEvery = 400;       // about one picture in this many steps
  std::chrono::seconds stall{60};  // a run that makes no step for this long is hung
  bool keepStreams = false;  // keep every run's steps, not only a failing one's
  int shrinkTrials = 600;    // replays a shrink may spend
};

// What one seed did.
struct SeedResult {
  std::uint64_t seed = 0;
  int events = 0;                 // steps run
  int restarts = 0;               // the app quit and was started again
  std::set<std::string> screens;  // labels reached
  std::set<std::string> sets;     // demonstration sets shown
  std::set<std::string> companions;  // screens whose panel or game its button worked
  bool failed = false;
  std::string failure;            // how: a signal, an exception, a hang
  std::vector<Step> stream;       // the steps of the run that failed, the failing one last
};

// One seed's line of a report: its steps, the screens reached of `all`, the
// demonstration sets of `sets` and the companions of `companions` (where given),
// the screens it did not reach by name (so a loss of coverage shows which
// screen), restarts, a failure.
std::string seedReport(const SeedResult& r, const std::set<std::string>& all, const std::set<std::string>& sets = {},
                       const std::set<std::string>& companions = {});

// Plays seeded random streams on copies of a started app: each run is a child
// process forked from `runner`, which must not have run any step, so a crash,
// a sanitizer report or a hang is caught, and every run starts the same.
class Monkey {
 public:
  Monkey(HeadlessRunner& runner, MonkeyOptions options) : runner_(runner), options_(options) {}

  SeedResult play(std::uint64_t seed);
  // Whether `steps` still make the app fail (a fresh copy each time).
  bool fails(const std::vector<Step>& steps, std::string* how = nullptr);
  // A short stream that still fails, from one that does.
  std::vector<Step> shrink(std::vector<Step> steps);
  int trials() const { return trials_; }
  // Every screen any seed reached so far (later seeds head for the others).
  const std::set<std::string>& reached() const { return reached_; }

 private:
  HeadlessRunner& runner_;
  MonkeyOptions options_;
  int trials_ = 0;
  std::set<std::string> reached_;
};

}  // namespace tarvels::monkey
