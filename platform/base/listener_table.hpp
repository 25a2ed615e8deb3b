#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/event.hpp"

namespace tarvels::platform {

// The listeners one object (a clip, a screen, a controller) registers, kept so
// that its cleanup removes exactly those and nothing another object added.
// Every registration uses the owner given at construction as its key's owner.
//
// Lifetime rule: a handler added with a self pointer is called as
// handler(self, event) only while self lives, and self is held for the whole
// call, so a handler that removes its own screen still finishes on a live
// object. The table removes its listeners when it is destroyed, so a member
// table also cleans up after an owner that is dropped without its cleanup.
// Targets are held weakly: a target that went first is skipped, also one that
// no shared pointer holds (a service object, a member), kept by address.
class ListenerTable {
 public:
  explicit ListenerTable(const void* owner) : owner_(owner) {}
  ListenerTable(const ListenerTable&) = delete;
  ListenerTable& operator=(const ListenerTable&) = delete;
  ~ListenerTable() { removeAll(); }

  // Adds fn under (type, owner, name); false when the target is null or the
  // key was registered already (the first handler stays).
  bool add(const std::shared_ptr<EventDispatcher>& target, const std::string& type, const std::string& name,
           Listener fn) {
    if (!target || !target->addEventListener(type, owner_, name, std::move(fn))) return false;
    regs_.push_back({target, nullptr, {}, type, name});
    return true;
  }
  bool add(EventDispatcher& target, const std::string& type, const std::string& name, Listener fn) {
    if (auto shared = target.weak_from_this().lock()) return add(shared, type, name, std::move(fn));
    if (!target.addEventListener(type, owner_, name, std::move(fn))) return false;
    regs_.push_back({{}, &target, target.life(), type, name});
    return true;
  }

  // Adds handler(self, event), called only while self lives.
  template <class Self, class F>
  bool add(std::weak_ptr<Self> self, const std::shared_ptr<EventDispatcher>& target, const std::string& type,
           const std::string& name, F handler) {
    return add(target, type, name, [self = std::move(self), handler = std::move(handler)](Event& e) {
      if (auto s = self.lock()) handler(*s, e);
    });
  }

  void remove(const std::shared_ptr<EventDispatcher>& target, const std::string& type, const std::string& name) {
    if (target) remove(*target, type, name);
  }
  void remove(EventDispatcher& target, const std::string& type, const std::string& name) {
    target.removeEventListener(type, owner_, name);
    std::erase_if(regs_, [&](const Registration& r) {
      return r.live().get() == &target && r.type == type && r.name == name;
    });
  }

  // Idempotent.
  void removeAll() {
    auto regs = std::move(regs_);
    regs_.clear();
    for (auto& r : regs)
      if (auto t = r.live()) t->removeEventListener(r.type, owner_, r.name);
  }

  std::size_t size() const { return regs_.size(); }
  const void* owner() const { return owner_; }

 private:
  struct Registration {
    std::weak_ptr<EventDispatcher> target;
    EventDispatcher* fixed;  // a target no shared pointer holds
    std::weak_ptr<const void> fixedLife;
    std::string type, name;
    std::shared_ptr<EventDispatcher> live() const {
      if (!fixed) return target.lock();
      if (fixedLife.expired()) return nullptr;
      return std::shared_ptr<EventDispatcher>(std::shared_ptr<void>(), fixed);
    }
  };
  const void* owner_;
  std::vector<Registration> regs_;
};

}  // namespace tarvels::platform
