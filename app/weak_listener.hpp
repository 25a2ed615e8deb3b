#pragma once
#include <memory>
#include <string>

#include "platform/core/display.hpp"

namespace tarvels::app {

// Registers fn(self, event) on target under (type, self, name). The listener holds
// self weakly, so a screen that is gone is never called back.
template <class Self, class F>
void listenWeakly(Self& self, const std::shared_ptr<platform::DisplayObject>& target, const char* type,
                  const std::string& name, F fn) {
  std::weak_ptr<Self> weak = self.weak_from_this();
  target->addEventListener(type, &self, name, [weak, fn](platform::Event& e) {
    if (auto s = weak.lock()) fn(*s, e);
  });
}

}  // namespace tarvels::app
