#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tarvels::desktop {

struct DesktopOptions {
  std::filesystem::path assetDir;
  std::filesystem::path dataDir;  // empty: the user's data folder ($XDG_DATA_HOME/tarvels)
  std::uint64_t seed = 1;
  bool seedGiven = false;          // otherwise the random source is seeded from the time
  bool noTorch = false;            // otherwise a sysfs torch LED, where one exists
  bool noAccelerometer = false;
  std::optional<std::int64_t> frames;  // end after this many frames drawn
  bool udpLink = false;                // the link over UDP multicast; otherwise no network
  std::string linkInterface;           // its interface's IPv4 address; empty: the routing table's
};

// The app in an SDL2 window (resizable, 1024 x 600 at first): the mouse is
// touch point 1 and fingers are further points, the real clock drives the
// virtual one, sound goes to SDL_mixer. Returns the process's exit code.
int runDesktop(const DesktopOptions& options);

}  // namespace tarvels::desktop
