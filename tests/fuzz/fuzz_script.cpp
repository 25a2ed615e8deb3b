// The headless runner's script, read whole and as a stream: both agree; and what
// parses is played on the app for a bounded virtual time, where a step may fail
// with its line but the app never may.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "desktop/headless_runner.hpp"
#include "desktop/script.hpp"

namespace {

using namespace tarvels::desktop;

// Virtual time one input may play; waits, drags and slides past it are cut short.
constexpr double kPlayMs = 8000;
constexpr std::size_t kMaxSteps = 400;

// One app for every input (starting one costs far more than a run), started afresh
// when an input made it quit; its events go nowhere.
HeadlessRunner& app() {
  static std::ostream nowhere(nullptr);
  static std::unique_ptr<HeadlessRunner> runner;
  if (!runner || runner->quit()) {
    runner.reset();
    RunnerOptions o;
    o.assetDir = TARVELS_ASSET_DIR;
    o.outDir = std::filesystem::temp_directory_path() / "tarvels-fuzz-script-shots";
    runner = std::make_unique<HeadlessRunner>(o, nowhere);
  }
  return *runner;
}

void play(std::vector<Step> steps) {
  double left = kPlayMs;
  std::vector<Step> bounded;
  for (auto& s : steps) {
    if (bounded.size() == kMaxSteps || left <= 0) break;
    if (s.kind == Step::Kind::Shot) continue;  // pictures are the renderer's target's work
    if (s.kind == Step::Kind::Await) continue;  // it paces to the real clock
    if (s.kind == Step::Kind::Wait || s.kind == Step::Kind::Drag || s.kind == Step::Kind::Slide) {
      s.ms = std::min(s.ms, left);
      left -= s.ms;
    }
    bounded.push_back(std::move(s));
  }
  // A step that cannot run ends the input with its line: that is the script's fault.
  auto error = app().run(bounded);
  if (error && error->message().find("the app failed") != std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto whole = parseScript(text);
  std::istringstream in(text);
  auto streamed = parseScript(in);
  if (whole.error.has_value() != streamed.error.has_value()) __builtin_trap();
  if (whole.error && whole.error->message() != streamed.error->message()) __builtin_trap();
  if (whole.steps.size() != streamed.steps.size()) __builtin_trap();
  if (whole.error && whole.error->reason.size() > 400) __builtin_trap();  // bad tokens are quoted short
  if (!whole.error) play(std::move(whole.steps));
  return 0;
}
