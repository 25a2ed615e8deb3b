/*
 * Turns a finger slid across touch areas into mode changes. A touch beginning on an area raises a
 * shared flag, a touch passing over an area reports that area's mode while the flag is up, and a
 * lift on the stage lowers it.
 */
#include "selector_swipe.hpp"

#include <cctype>

#include "platform/core/stage.hpp"

namespace tarvels::weapons {
namespace {
std::string capitalised(std::string s) {
  // toupper is undefined for negative values other than EOF, hence the unsigned cast.
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}
}  // namespace

void SelectorSwipe::bind(const void* owner, std::vector<Position> positions,
                         std::shared_ptr<platform::DisplayObject> stage, Engage onEngage) {
  unbind();
  scope_ = std::make_unique<platform::OwnerScope>(owner);
  for (const auto& p : positions) {
    std::string base = "fl_Engage" + capitalised(p.mode);
    scope_->listen(p.area, platform::TouchEvents::TOUCH_BEGIN, base + "SetTrue", [down = down_] { *down = true; });
    scope_->listen(p.area, platform::TouchEvents::TOUCH_OVER, base, [down = down_, mode = p.mode, onEngage] {
      if (*down) onEngage(mode);
    });
  }
  scope_->listen(stage, platform::TouchEvents::TOUCH_END, "fl_endSelectorTouch", [down = down_] { *down = false; });
}

}  // namespace tarvels::weapons
