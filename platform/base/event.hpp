#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvels::platform {

class EventDispatcher;

enum class EventPhase { Capturing = 1, AtTarget = 2, Bubbling = 3 };

struct Event {
  explicit Event(std::string t, bool bubbles_ = false) : type(std::move(t)), bubbles(bubbles_) {}
  virtual ~Event() = default;

  std::string type;
  bool bubbles = false;
  EventDispatcher* target = nullptr;
  EventDispatcher* currentTarget = nullptr;
  EventPhase eventPhase = EventPhase::AtTarget;

  void stopPropagation() { propagationStopped_ = true; }
  void stopImmediatePropagation() { propagationStopped_ = immediateStopped_ = true; }
  void preventDefault() { defaultPrevented_ = true; }
  bool isDefaultPrevented() const { return defaultPrevented_; }
  bool propagationStopped() const { return propagationStopped_; }
  bool immediatePropagationStopped() const { return immediateStopped_; }

 private:
  bool propagationStopped_ = false;
  bool immediateStopped_ = false;
  bool defaultPrevented_ = false;
};

using Listener = std::function<void(Event&)>;

// A listener is identified by (type, owner, name): adding the same key twice
// keeps one registration, at its first place in the order. The owner is only
// compared, never dereferenced.
// Ownership: objects register through their OwnerScope (platform/tween/
// owner_scope.hpp), whose ListenerTable removes exactly what they added and
// calls a handler only while the object that registered it lives; nobody
// keeps its own list of registrations.
struct ListenerKey {
  std::string type;
  const void* owner = nullptr;
  std::string name;
  bool operator==(const ListenerKey&) const = default;
};

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  virtual ~EventDispatcher();

  // Returns false when the key was already registered (the handler is then kept as it was).
  virtual bool addEventListener(const std::string& type, const void* owner,
                                const std::string& name, Listener fn);
  bool removeEventListener(const std::string& type, const void* owner, const std::string& name);
  // Removes every listener registered by owner (of any type).
  void removeListenersOf(const void* owner);
  void removeAllListeners();
  bool hasEventListener(const std::string& type) const;
  bool hasListener(const std::string& type, const void* owner, const std::string& name) const;
  std::size_t listenerCount() const;

  // Sends the event to this object and, when it bubbles, to each ancestor in turn.
  // Returns false when a listener called preventDefault.
  bool dispatchEvent(Event& e);

  // The next object up the bubbling chain (display objects return their parent).
  virtual EventDispatcher* eventParent() const { return nullptr; }

  // Runs only the listeners of this object (no bubbling); used by dispatchEvent.
  void invokeListeners(Event& e);

  // Expires when this object goes, for those that keep one no shared pointer
  // holds (a service object, a member) by address.
  std::weak_ptr<const void> life() const {
    if (!life_) life_ = std::make_shared<const int>(0);
    return life_;
  }

 private:
  struct Record {
    ListenerKey key;
    Listener fn;
    bool alive = true;
  };
  std::vector<std::shared_ptr<Record>> listeners_;
  mutable std::shared_ptr<const int> life_;  // made on first request
};

}  // namespace tarvels::platform
