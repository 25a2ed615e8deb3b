// Long monkey runs: tarvels_monkey SEEDS EVENTS [--first-seed N] [--out DIR] [--every-screen] [--keep]
// Plays SEEDS seeded streams of EVENTS steps on the app; reports for each seed the
// screens it did not reach, and, for a failure, writes a short script that repeats it.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "monkey.hpp"

using namespace tarvels;

namespace {

int usage() {
  std::cerr << "usage: tarvels_monkey SEEDS EVENTS [--first-seed N] [--out DIR] [--every-screen] [--keep]\n";
  return 2;
}

// Accepts only text that is a whole positive number. strtoll leaves `end` at the first character
// it cannot use, so "12x" stops at the x and fails, and an empty text gives 0, which `out > 0`
// refuses. `out` is overwritten even when the answer is false, so callers must not go on with it
// then.
bool count(const char* text, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end && *end == '\0' && out > 0;
}

}  // namespace

int main(int argc, char** argv) {
  long long seeds = 0, events = 0, first = 1;
  std::filesystem::path out = ".";
  bool everyScreen = false, keep = false;
  if (argc < 3 || !count(argv[1], seeds) || !count(argv[2], events)) return usage();
  for (int i = 3; i < argc; ++i) {
    std::string a = argv[i];
    // A missing or bad value makes this condition false, and since no other branch matches the
    // option the run ends in usage(). So "--first-seed 0" is refused too.
    if (a == "--first-seed" && i + 1 < argc && count(argv[i + 1], first)) {
      ++i;
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--keep") {
      keep = true;
    } else if (a == "--every-screen") {
      everyScreen = true;
    } else {
      return usage();
    }
  }
  std::filesystem::create_directories(out);

  desktop::RunnerOptions ro;
  ro.assetDir = TARVELS_ASSET_DIR;
  ro.outDir = out / "monkey-shots";
  std::ostringstream events_;  // what the app did: not needed here
  desktop::HeadlessRunner runner(ro, events_);
  monkey::MonkeyOptions mo;
  mo.events = static_cast<int>(events);
  mo.keepStreams = keep;
  // One Monkey serves all the seeds, since it gathers the screens reached across them. It keeps a
  // reference to `runner`, which must therefore outlive it and stay without a step run, as every
  // play forks from it.
  monkey::Monkey m(runner, mo);

  const auto all = monkey::everyScreen(runner);
  const auto sets = monkey::everyTutorialSet(runner), companions = monkey::everyCompanion(runner);
  std::set<std::string> reached, setsShown, worked;
  long long total = 0;
  int failures = 0;
  // `first` is included and `first + seeds` is not: 3 seeds from 5 play 5, 6 and 7.
  for (long long s = first; s < first + seeds; ++s) {
    auto r = m.play(static_cast<std::uint64_t>(s));
    total += r.events;
    reached.insert(r.screens.begin(), r.screens.end());
    setsShown.insert(r.sets.begin(), r.sets.end());
    worked.insert(r.companions.begin(), r.companions.end());
    std::cout << monkey::seedReport(r, all, sets, companions) << std::endl;
    // Comes before the test for failure so that passing seeds leave their streams too. The
    // temporary stream is closed at the end of the statement.
    if (keep) std::ofstream(out / ("monkey-seed-" + std::to_string(s) + "-all.script")) << monkey::scriptOf(r.stream);
    if (!r.failed) continue;
    ++failures;
    auto small = m.shrink(r.stream);
    auto file = out / ("monkey-seed-" + std::to_string(s) + ".script");
    std::ofstream(file) << "# " << r.failure << "\n" << monkey::scriptOf(small);
    std::cout << "  shrunk from " << r.stream.size() << " to " << small.size() << " steps in " << m.trials()
              << " trials: " << file.string() << "\n" << monkey::scriptOf(small);
  }
  std::string missing;
  std::size_t found = 0;
  // Counts against `all` and not by the size of `reached`, so a label outside the list cannot
  // raise the number.
  for (const auto& name : all) {
    if (reached.count(name)) ++found;
    else missing += " " + name;
  }
  std::cout << "events run: " << total << "\nscreens reached: " << found << " of " << all.size() << "\n";
  if (!missing.empty()) std::cout << "not reached:" << missing << "\n";
  // The demonstration sets shown and the panels and games whose button was worked.
  auto tally = [](const char* what, const std::set<std::string>& every, const std::set<std::string>& got) {
    std::size_t n = 0;
    std::string none;
    for (const auto& name : every) {
      if (got.count(name)) ++n;
      else none += " " + name;
    }
    std::cout << what << ": " << n << " of " << every.size() << (none.empty() ? "" : ", not:" + none) << "\n";
  };
  tally("tutorial sets shown", sets, setsShown);
  tally("panels and games worked", companions, worked);
  // A failed seed gives 1 whatever the options. Missed screens give 1 only with --every-screen,
  // and missed tutorial sets or companions are printed but leave the exit code alone.
  if (failures) return 1;
  return everyScreen && !missing.empty() ? 1 : 0;
}
