/*
 * Drives an LED through its files: find() chooses a folder and reads its full brightness, and
 * write() later puts that value or 0 into the brightness file. A missing base folder counts as no
 * torch, while one that cannot be listed is an error, which leaves the lookup open to another try.
 */
#include "sysfs_led_torch.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/log.hpp"

namespace tarvels::platform {
namespace fs = std::filesystem;
namespace {

bool isTorchName(const std::string& name) {
  // Only a plain entry of the folder, never a name that could lead elsewhere.
  if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos)
    return false;
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("torch") != std::string::npos || lower.find("flash") != std::string::npos;
}

// A missing, unparsable or non-positive value gives 1, so switching on never writes 0.
long readMaxBrightness(const fs::path& file) {
  std::ifstream in(file);
  long value = 0;
  if (in >> value && value > 0) return value;
  return 1;
}

}  // namespace

SysfsLedTorch::SysfsLedTorch(fs::path base) : base_(std::move(base)) {}

bool SysfsLedTorch::find(bool& found, std::string& error) {
  found = false;
  std::error_code ec;
  if (!fs::is_directory(base_, ec)) return true;  // no LED class: no torch
  std::vector<std::string> names;
  fs::directory_iterator it(base_, ec), end;
  // increment(ec) reports through ec instead of throwing, so a listing that breaks off ends the
  // loop and is told apart from a finished one below.
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!isTorchName(name)) continue;
    // A separate code keeps one unreadable entry from ending the whole scan.
    std::error_code fileEc;
    if (fs::is_regular_file(base_ / name / "brightness", fileEc)) names.push_back(name);
  }
  if (ec) {
    error = "cannot read " + base_.string() + ": " + ec.message();
    trace("torch: " + error);
    return false;
  }
  if (names.empty()) return true;
  // Directory order is unspecified, so sorting makes the choice repeatable: of "torch_1" and
  // "torch_0", the latter is taken.
  std::sort(names.begin(), names.end());
  led_ = base_ / names.front();
  maxBrightness_ = readMaxBrightness(led_ / "max_brightness");
  found = true;
  return true;
}

bool SysfsLedTorch::write(bool on, std::string& error) {
  fs::path file = led_ / "brightness";
  std::ofstream out(file, std::ios::out | std::ios::trunc);
  if (out) out << (on ? maxBrightness_ : 0) << '\n';
  // Buffered output may fail only when it is flushed, so the file is closed before the stream is
  // tested.
  if (out) out.close();
  if (!out) {
    error = "cannot write " + file.string();
    trace("torch: " + error);
    return false;
  }
  return true;
}

}  // namespace tarvels::platform
