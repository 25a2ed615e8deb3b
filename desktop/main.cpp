/*
 * Turns the command line into options for one of two runs, a headless script or the desktop
 * window, and returns its exit code. Both get the asset folder fixed at build time.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include "desktop/command_line.hpp"
#include "desktop/desktop_app.hpp"
#include "desktop/headless_runner.hpp"

using namespace tarvels::desktop;

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = parseCommandLine(args);
  if (parsed.error) {
    // A wrong command line exits with 2, which tells it apart from the 1 of a failed script.
    std::cerr << "tarvels: " << *parsed.error << "\n" << usage();
    return 2;
  }
  const CommandLine& c = parsed.line;
  if (c.help) {
    std::cout << usage();
    return 0;
  }
  if (c.headless) {
    RunnerOptions ro;
    ro.assetDir = TARVELS_ASSET_DIR;
    ro.outDir = c.outDir;
    ro.dataDir = c.dataDir;
    ro.seed = c.seed;
    ro.hasTorch = !c.noTorch;
    ro.hasAccelerometer = !c.noAccelerometer;
    ro.udpLink = c.udpLink;
    ro.linkInterface = c.linkInterface;
    return runScriptFile(c.script, ro, std::cout, std::cerr);
  }
  DesktopOptions d;
  d.assetDir = TARVELS_ASSET_DIR;
  d.dataDir = c.dataDir;
  d.seed = c.seed;
  // Only the window run is told whether the seed was given; a headless run just uses the value.
  d.seedGiven = c.seedGiven;
  d.noTorch = c.noTorch;
  d.noAccelerometer = c.noAccelerometer;
  d.frames = c.frames;
  d.udpLink = c.udpLink;
  d.linkInterface = c.linkInterface;
  return runDesktop(d);
}
