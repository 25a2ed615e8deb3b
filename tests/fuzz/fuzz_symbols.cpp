// The drawing loader: any text is loaded or refused with messages, never more.
#include <cstdint>
#include <string_view>

#include "platform/core/runtime.hpp"
#include "platform/symbols/symbol_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvels::platform::SymbolLibrary lib;
  auto r = tarvels::platform::loadSymbolText(std::string_view(reinterpret_cast<const char*>(data), size),
                                             "fuzz.json", lib);
  // All or nothing, and every error names the file.
  if (!r.ok() && lib.size() != 0) __builtin_trap();
  for (const auto& e : r.errors)
    if (e.rfind("fuzz.json", 0) != 0) __builtin_trap();
  return 0;
}
