#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/base/event.hpp"

namespace tarvels::weapons {

// The listeners one clip registers, kept so that its cleanup removes exactly
// those. The handlers are wrapped by the clip with a weak pointer to itself.
class ClipListeners {
 public:
  explicit ClipListeners(const void* owner) : owner_(owner) {}
  ClipListeners(const ClipListeners&) = delete;
  ClipListeners& operator=(const ClipListeners&) = delete;
  ~ClipListeners() { removeAll(); }

  void add(const std::shared_ptr<platform::EventDispatcher>& target, const std::string& type,
           const std::string& name, platform::Listener fn) {
    if (!target) return;
    if (target->addEventListener(type, owner_, name, std::move(fn)))
      regs_.push_back({target, type, name});
  }
  void removeAll() {
    for (auto& r : regs_)
      if (auto t = r.target.lock()) t->removeEventListener(r.type, owner_, r.name);
    regs_.clear();
  }
  std::size_t size() const { return regs_.size(); }

 private:
  struct Registration {
    std::weak_ptr<platform::EventDispatcher> target;
    std::string type, name;
  };
  const void* owner_;
  std::vector<Registration> regs_;
};

}  // namespace tarvels::weapons
