/*
 * Writes each debug line, escaped first, to the installed sink or else to stderr.
 */
#include "log.hpp"

#include <cstdio>

namespace tarvels::platform {
namespace {
LogSink& sink() {
  // Built on first use, so tracing during static initialisation finds it ready.
  static LogSink s;
  return s;
}
}  // namespace

std::string escapeForLog(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // A newline becomes \x0a; a backslash is doubled, so typed text cannot pass for an escape.
    if (c < 0x20 || c == 0x7f || c == '\\') {
      if (c == '\\') {
        out += "\\\\";
      } else {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void trace(std::string_view line) {
  std::string safe = escapeForLog(line);
  if (sink()) {
    sink()(safe);
  } else {
    std::fprintf(stderr, "%s\n", safe.c_str());
  }
}

LogSink setLogSink(LogSink s) {
  LogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

}  // namespace tarvels::platform
