// The settings store's file: load whatever is there, read it typed, write it back.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/log.hpp"
#include "platform/store/settings_store.hpp"

namespace fs = std::filesystem;
using tarvels::platform::SettingsStore;

namespace {
// One scratch folder for the whole run, removed at exit.
struct Scratch {
  fs::path dir;
  Scratch() {
    // In memory where there is a tmpfs: every flush syncs its file.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "tarvels-fuzz-store-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    tarvels::platform::setLogSink([](const std::string&) {});
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};
const fs::path& folder() {
  static const Scratch scratch;
  return scratch.dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& dir = folder();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  std::ofstream(dir / "tarvels.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  SettingsStore s(dir, "tarvels");
  for (const auto& k : s.keys()) {
    (void)s.getInt(k, 0, 100);
    (void)s.getNumber(k, -1, 1);
    (void)s.getBool(k);
    (void)s.getText(k);
  }
  s.setInt("visitCounter", 1);
  if (!s.flush()) std::abort();
  // What was written is read back the same.
  SettingsStore again(dir, "tarvels");
  if (again.keys() != s.keys()) std::abort();
  return 0;
}
