/*
 * Keeps listeners in registration order and sends events through them, first at the target and
 * then, for a bubbling event, up the parent chain. Each record is shared between the list and the
 * snapshots of running dispatches, so removal does two things: it clears the record's alive flag
 * for those snapshots and drops it from the list for later events.
 */
#include "event.hpp"

#include <algorithm>

namespace tarvels::platform {

EventDispatcher::~EventDispatcher() {
  // A handler may destroy this object mid-dispatch; the snapshot still holds the records, and the
  // flag makes it skip them.
  for (auto& r : listeners_) r->alive = false;
}

bool EventDispatcher::addEventListener(const std::string& type, const void* owner,
                                       const std::string& name, Listener fn) {
  ListenerKey key{type, owner, name};
  // On a duplicate key the new handler is dropped and the old one keeps its place.
  for (auto& r : listeners_)
    if (r->key == key) return false;
  listeners_.push_back(std::make_shared<Record>(Record{std::move(key), std::move(fn), true}));
  return true;
}

bool EventDispatcher::removeEventListener(const std::string& type, const void* owner,
                                          const std::string& name) {
  ListenerKey key{type, owner, name};
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    if ((*it)->key == key) {
      (*it)->alive = false;
      listeners_.erase(it);
      return true;
    }
  }
  return false;
}

void EventDispatcher::removeListenersOf(const void* owner) {
  std::erase_if(listeners_, [owner](const std::shared_ptr<Record>& r) {
    if (r->key.owner != owner) return false;
    r->alive = false;
    return true;
  });
}

void EventDispatcher::removeAllListeners() {
  for (auto& r : listeners_) r->alive = false;
  listeners_.clear();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const std::shared_ptr<Record>& r) { return r->key.type == type; });
}

bool EventDispatcher::hasListener(const std::string& type, const void* owner,
                                  const std::string& name) const {
  ListenerKey key{type, owner, name};
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const std::shared_ptr<Record>& r) { return r->key == key; });
}

std::size_t EventDispatcher::listenerCount() const { return listeners_.size(); }

void EventDispatcher::invokeListeners(Event& e) {
  // A snapshot: listeners added during the dispatch wait for the next event;
  // ones removed during it are skipped.
  std::vector<std::shared_ptr<Record>> snapshot;
  for (auto& r : listeners_)
    if (r->key.type == e.type) snapshot.push_back(r);
  e.currentTarget = this;
  for (auto& r : snapshot) {
    if (!r->alive) continue;
    Listener fn = r->fn;  // the handler may remove itself while it runs
    fn(e);
    // Stopping immediately also sets the plain stop flag, so dispatchEvent climbs no further
    // either.
    if (e.immediatePropagationStopped()) break;
  }
}

bool EventDispatcher::dispatchEvent(Event& e) {
  // Hold every object on the path, so a handler that removes one cannot free it mid-dispatch.
  std::vector<std::shared_ptr<EventDispatcher>> keep;
  std::vector<EventDispatcher*> path;
  // The whole path is fixed before a handler runs, so reparenting during the dispatch does not
  // change the route. Without bubbling it holds this object alone.
  for (EventDispatcher* d = this; d != nullptr; d = e.bubbles ? d->eventParent() : nullptr) {
    if (auto s = d->weak_from_this().lock()) keep.push_back(std::move(s));
    path.push_back(d);
  }
  e.target = this;
  for (std::size_t i = 0; i < path.size(); ++i) {
    e.eventPhase = i == 0 ? EventPhase::AtTarget : EventPhase::Bubbling;
    path[i]->invokeListeners(e);
    // Checked between objects only: after stopPropagation the current object's remaining listeners
    // still run, but its ancestors hear nothing.
    if (e.propagationStopped()) break;
  }
  // The target stays set for the caller to read; only the current one is cleared.
  e.currentTarget = nullptr;
  return !e.isDefaultPrevented();
}

}  // namespace tarvels::platform
