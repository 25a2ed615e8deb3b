#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tarvels::platform {

// The app's one debug output. Lines go to stderr unless a sink is installed
// (the headless runner and the tests capture them).
using LogSink = std::function<void(const std::string&)>;

void trace(std::string_view line);
// Replaces the sink; returns the previous one. An empty sink restores stderr.
LogSink setLogSink(LogSink sink);
// Control characters and non-printing bytes become \xNN, so user text can never
// forge extra lines or terminal sequences in the log.
std::string escapeForLog(std::string_view text);

}  // namespace tarvels::platform
