#include "selector_swipe.hpp"

#include <cctype>

#include "platform/core/stage.hpp"

namespace tarvels::weapons {
namespace {
std::string capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}
}  // namespace

void SelectorSwipe::bind(const void* owner, std::vector<Position> positions,
                         std::shared_ptr<platform::DisplayObject> stage, Engage onEngage) {
  unbind();
  owner_ = owner;
  positions_ = std::move(positions);
  stage_ = stage;
  for (const auto& p : positions_) {
    std::string base = "fl_Engage" + capitalised(p.mode);
    p.area->addEventListener(platform::TouchEvents::TOUCH_BEGIN, owner, base + "SetTrue",
                             [down = down_](platform::Event&) { *down = true; });
    p.area->addEventListener(platform::TouchEvents::TOUCH_OVER, owner, base,
                             [down = down_, mode = p.mode, onEngage](platform::Event&) {
                               if (*down) onEngage(mode);
                             });
  }
  if (stage)
    stage->addEventListener(platform::TouchEvents::TOUCH_END, owner, "fl_endSelectorTouch",
                            [down = down_](platform::Event&) { *down = false; });
}

void SelectorSwipe::unbind() {
  for (const auto& p : positions_) {
    std::string base = "fl_Engage" + capitalised(p.mode);
    p.area->removeEventListener(platform::TouchEvents::TOUCH_BEGIN, owner_, base + "SetTrue");
    p.area->removeEventListener(platform::TouchEvents::TOUCH_OVER, owner_, base);
  }
  positions_.clear();
  if (auto s = stage_.lock())
    s->removeEventListener(platform::TouchEvents::TOUCH_END, owner_, "fl_endSelectorTouch");
  stage_.reset();
}

}  // namespace tarvels::weapons
