// The headless runner's script, read whole and as a stream: both agree.
#include <cstdint>
#include <sstream>
#include <string>

#include "desktop/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvels::desktop;
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto whole = parseScript(text);
  std::istringstream in(text);
  auto streamed = parseScript(in);
  if (whole.error.has_value() != streamed.error.has_value()) __builtin_trap();
  if (whole.error && whole.error->message() != streamed.error->message()) __builtin_trap();
  if (whole.steps.size() != streamed.steps.size()) __builtin_trap();
  if (whole.error && whole.error->reason.size() > 400) __builtin_trap();  // bad tokens are quoted short
  return 0;
}
