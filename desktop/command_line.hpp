#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvels::desktop {

// What `tarvels` was asked to do:
//   tarvels [--frames N] [--data-dir DIR] [--seed N] [--torch none] [--no-accelerometer]
//           [--link none|udp] [--link-if ADDR]
//   tarvels --headless --script FILE [--out DIR] [--data-dir DIR] [--seed N] [--torch none]
//           [--no-accelerometer] [--link none|udp] [--link-if ADDR]
struct CommandLine {
  bool help = false;
  bool headless = false;
  std::filesystem::path script;
  std::filesystem::path outDir;
  std::filesystem::path dataDir;
  std::uint64_t seed = 1;
  bool seedGiven = false;
  bool noTorch = false;
  bool noAccelerometer = false;
  // The link's network: none (the default: an in-memory one of the app's own,
  // nothing sent) or UDP multicast on the local network, on the interface of
  // linkInterface (an IPv4 address; empty: the routing table's choice).
  bool udpLink = false;
  std::string linkInterface;
  std::optional<std::int64_t> frames;  // the desktop app ends after this many frames
};

struct ParsedCommandLine {
  CommandLine line;
  std::optional<std::string> error;
};

// The arguments after the program's name.
ParsedCommandLine parseCommandLine(const std::vector<std::string_view>& args);

std::string usage();

}  // namespace tarvels::desktop
