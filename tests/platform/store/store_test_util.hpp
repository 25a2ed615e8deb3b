/*
 * Helpers for tests that touch the disk, the log or the environment. Three classes change outside
 * state in their constructors and put it back in their destructors, so a test that leaves early
 * still cleans up. Nested objects unwind in reverse order, each restoring what it found. The free
 * functions read, write and list files.
 */
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/log.hpp"

namespace store_test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything
// in it at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tarvels-store-XXXXXX").string();
    // mkdtemp writes the generated name over the X's, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    path_ = name.data();
  }
  ~TempFolder() {
    // A failed removal is reported in `ec` instead of thrown from a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Collects the trace lines while it lives.
class LogCapture {
 public:
  LogCapture() {
    // The sink reaches `lines` through `this`; the sink it replaces is kept for the destructor.
    old_ = tarvels::platform::setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~LogCapture() { tarvels::platform::setLogSink(std::move(old_)); }
  std::vector<std::string> lines;

 private:
  tarvels::platform::LogSink old_;
};

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// The names in `folder`, sorted.
inline std::vector<std::string> listFolder(const fs::path& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    // A null value removes the variable.
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  // Empty means the variable was unset, which differs from an empty string.
  std::optional<std::string> old_;
};

}  // namespace store_test
