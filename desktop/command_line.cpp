/*
 * Reads the program's arguments from left to right into a CommandLine and stops at the first
 * fault, whose message goes into the result's error. An option given twice keeps its last value.
 * Rules that tie options together are checked after the loop, so the order in which they were
 * typed does not matter. Text quoted back from the user passes through escapeForLog first.
 */
#include "command_line.hpp"

#include <arpa/inet.h>

#include <charconv>

#include "platform/base/log.hpp"

namespace tarvels::desktop {

std::string usage() {
  return "usage: tarvels [--frames N] [--data-dir DIR] [--seed N] [--torch none] [--no-accelerometer]\n"
         "               [--link none|udp] [--link-if ADDR]\n"
         "       tarvels --headless --script FILE [--out DIR] [--data-dir DIR] [--seed N]\n"
         "               [--torch none] [--no-accelerometer] [--link none|udp] [--link-if ADDR]\n";
}

namespace {
// from_chars takes no leading space or plus sign, and no minus for an unsigned T. Comparing end
// refuses trailing text: 12x stops at the x. A number too large for T fails through ec.
template <class T>
bool wholeNumber(std::string_view t, T& out) {
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && end == t.data() + t.size();
}
}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string_view>& args) {
  ParsedCommandLine r;
  CommandLine& c = r.line;
  auto fail = [&](std::string why) {
    r.error = std::move(why);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    // Moves i on, so the loop does not read the value as an option. An empty argument counts as
    // missing, but one that starts with a dash is taken: --frames -1 gets as far as the number
    // check and is refused there.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= args.size() || args[i + 1].empty()) return std::nullopt;
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--headless") {
      c.headless = true;
    } else if (a == "--no-accelerometer") {
      c.noAccelerometer = true;
    } else if (a == "--script" || a == "--out" || a == "--data-dir" || a == "--seed" || a == "--torch" ||
               a == "--frames" || a == "--link" || a == "--link-if") {
      auto v = value();
      if (!v) return fail(std::string(a) + " needs a value");
      if (a == "--script") {
        c.script = std::string(*v);
      } else if (a == "--out") {
        c.outDir = std::string(*v);
      } else if (a == "--data-dir") {
        c.dataDir = std::string(*v);
      } else if (a == "--seed") {
        if (!wholeNumber(*v, c.seed))
          return fail("--seed needs a whole number of 0 or more, not '" + platform::escapeForLog(*v) + "'");
        // Kept apart from seed because a typed --seed 1 equals the default.
        c.seedGiven = true;
      } else if (a == "--link") {
        if (*v != "none" && *v != "udp")
          return fail("--link takes 'none' or 'udp', not '" + platform::escapeForLog(*v) + "'");
        c.udpLink = *v == "udp";
      } else if (a == "--link-if") {
        in_addr parsed{};
        // inet_pton needs a null-terminated string, which a string_view does not promise. The
        // parsed address only proves the text valid; the text is what is kept.
        const std::string text(*v);
        if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
          return fail("--link-if needs an IPv4 address, not '" + platform::escapeForLog(*v) + "'");
        c.linkInterface = text;
      } else if (a == "--torch") {
        if (*v != "none") return fail("--torch takes only 'none', not '" + platform::escapeForLog(*v) + "'");
        c.noTorch = true;
      } else {
        std::int64_t n = 0;
        if (!wholeNumber(*v, n) || n < 1)
          return fail("--frames needs a whole number of 1 or more, not '" + platform::escapeForLog(*v) + "'");
        c.frames = n;
      }
    } else {
      return fail("unknown argument '" + platform::escapeForLog(a) + "'");
    }
  }
  // Help skips the rules below, though a faulty argument in the loop has already been reported.
  if (c.help) return r;
  if (!c.linkInterface.empty() && !c.udpLink) return fail("--link-if needs --link udp");
  if (c.headless) {
    if (c.script.empty()) return fail("--headless needs --script FILE");
    if (c.frames) return fail("--frames is for the desktop app, not --headless");
  } else {
    if (!c.script.empty()) return fail("--script needs --headless");
    if (!c.outDir.empty()) return fail("--out needs --headless");
  }
  return r;
}

}  // namespace tarvels::desktop
