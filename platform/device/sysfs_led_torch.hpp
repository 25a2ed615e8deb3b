#pragma once
#include <filesystem>

#include "torch.hpp"

namespace tarvels::platform {

// A torch LED of the Linux LED class: the first entry (by name) of the base
// folder whose name holds "torch" or "flash" and that has a brightness file.
// Lit, it gets its max_brightness (1 when that cannot be read); out, 0.
// Failures are logged.
class SysfsLedTorch : public Torch {
 public:
  explicit SysfsLedTorch(std::filesystem::path base = "/sys/class/leds");

  // The LED folder found by init(), empty before or when there is none.
  const std::filesystem::path& led() const { return led_; }
  long maxBrightness() const { return maxBrightness_; }

 protected:
  bool find(bool& found, std::string& error) override;
  bool write(bool on, std::string& error) override;

 private:
  std::filesystem::path base_;
  std::filesystem::path led_;
  long maxBrightness_ = 1;
};

}  // namespace tarvels::platform
