#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "event_printer.hpp"
#include "platform/base/log.hpp"
#include "platform/base/record_window.hpp"
#include "script.hpp"

namespace tarvels::platform {
class Services;
class InputDriver;
}  // namespace tarvels::platform
namespace tarvels::app {
class App;
}
namespace tarvels::render {
class Renderer;
}

namespace tarvels::desktop {

struct RunnerOptions {
  std::filesystem::path assetDir;  // holds symbols/, sounds/ and config/
  std::filesystem::path outDir;    // where shots go; empty: the current folder
  // The store's folder; empty: a fresh temporary folder, removed afterwards, so
  // that a run never reads or changes the user's own settings.
  std::filesystem::path dataDir;
  std::uint64_t seed = 1;
  bool hasTorch = true;
  bool hasAccelerometer = true;
  bool udpLink = false;       // the link over UDP multicast; otherwise no network
  std::string linkInterface;  // its interface's IPv4 address; empty: the routing table's
};

// The whole app on the virtual clock at the recording backends, driven by a
// script's steps; every observable event is printed to `out` (see EventPrinter).
// One runner at a time: it takes over the log sink while it lives.
class HeadlessRunner {
 public:
  // The entries each recorder keeps: far more than one tick records.
  static constexpr std::size_t kRecorderWindow = 4096;

  HeadlessRunner(RunnerOptions options, std::ostream& out);
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  // Runs the steps in order; stops at the first step that cannot run (its line
  // and why) or when the app quits.
  std::optional<ScriptError> run(const std::vector<Step>& steps);
  bool quit() const;
  // The line of the first step not run because the app had quit; 0 when none.
  int skippedFrom() const { return skippedFrom_; }

  platform::Services& services() { return *services_; }
  app::App& app() { return *app_; }

 private:
  // Why the step cannot run, or nothing.
  std::optional<std::string> runStep(const Step& s);
  std::optional<std::string> pointAt(const std::string& path, double& x, double& y) const;
  std::optional<std::string> shot(const std::string& file);
  std::optional<std::string> awaitLink(const Step& s);

  // The link's latest lines (kind, details), and how many of all it printed an
  // await has taken; a window, so a flood of lines cannot grow the runner.
  platform::RecordWindow<std::pair<std::string, std::string>> linkLines_;
  std::size_t linkAwaited_ = 0;
  // On a real link, from the first await on: the virtual time and the real
  // time it stands for. The peer is another process on the real clock, so
  // every later step goes at the real clock's pace too (a "wait 1000" between
  // two posts is then a second for the peer as well).
  std::optional<std::pair<std::int64_t, std::chrono::steady_clock::time_point>> realPace_;
  RunnerOptions options_;
  EventPrinter printer_;
  platform::LogSink previousSink_;
  std::filesystem::path tempData_;
  std::unique_ptr<platform::Services> services_;
  std::unique_ptr<platform::InputDriver> input_;
  std::unique_ptr<app::App> app_;
  std::unique_ptr<render::Renderer> renderer_;
  int skippedFrom_ = 0;
};

// Reads and runs a script file: prints the events to `out`, a failure (with the
// line number) to `err`. Returns the process's exit code: 0, or 1 on any failure.
int runScriptFile(const std::filesystem::path& script, const RunnerOptions& options, std::ostream& out,
                  std::ostream& err);

}  // namespace tarvels::desktop
