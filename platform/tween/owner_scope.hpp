#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/event.hpp"
#include "platform/base/listener_table.hpp"
#include "platform/base/timer.hpp"
#include "platform/tween/tween_engine.hpp"

namespace tarvels::platform {

// Everything one owner (a clip, a kernel part, a screen, a panel, a game)
// starts: its listeners of every kind (display events, stage touches,
// accelerometer readers, device events), its tweens, its delayed calls and
// its timers. Nobody keeps a list of registrations or guards a callback
// with a weak pointer of its own: the scope does both.
//
// Lifetime rule: the scope is bound to its owner at construction and holds it
// weakly. A handler, completion or call made through the scope runs only while
// the owner lives, and the owner is held for the whole call, so a callback may
// use the owner directly ([this]) and may drop the last outside reference to
// it: the call still finishes on a live object and the owner goes after it.
// Once the owner is gone nothing of it runs (its tweens stop where they are).
// clear() ends everything the scope started and nothing else: the listeners
// come off their targets, the tweens and calls are killed without their
// completions, the timers stop. It is idempotent, and the destructor calls it,
// so a member scope also cleans up after an owner dropped without its cleanup.
// An engine that goes first (its teardown may release the last hold on an
// owner) takes the work with it and is left alone.
//
// The owner's weak pointer is read when work is started, since a constructor
// has none yet: work started before a shared pointer holds the owner is not
// guarded (listeners still come off with the scope). A scope made with a key
// only has no owner to hold; its handlers keep their own state alive.
//
// Listeners keep the dispatcher's rules: keyed (type, key, name), so adding a
// key twice keeps the first; called in registration order; one added during a
// dispatch does not get that event. listen<E> hands the handler the event as
// E (an event of another class is not passed on), so no handler downcasts;
// on<E> hands it the owner too, as the owner's own class.
// Targets are held weakly, also one that no shared pointer holds: a target
// that went first is left alone.
class OwnerScope {
 public:
  // Bound to owner, which a shared pointer will hold (enable_shared_from_this).
  template <class T>
    requires requires(T& t) { t.weak_from_this(); }
  explicit OwnerScope(T* owner, TweenEngine* tweens = nullptr)
      : listeners_(owner), ownerOf_([owner] { return Owner(owner->weak_from_this()); }), engine_(tweens) {
    if (engine_) engineLife_ = engine_->life();
  }
  // Keyed by key, working for owner (empty: nobody to hold).
  explicit OwnerScope(const void* key, Owner owner = {}, TweenEngine* tweens = nullptr)
      : listeners_(key), owner_(std::move(owner)), engine_(tweens) {
    if (engine_) engineLife_ = engine_->life();
  }
  OwnerScope(const OwnerScope&) = delete;
  OwnerScope& operator=(const OwnerScope&) = delete;
  ~OwnerScope() { clear(); }

  // ---- listeners
  // fn(E&) or fn(), under (type, key, name); false when the target is null or
  // the key was registered already.
  template <class E = Event, class F>
  bool listen(const std::shared_ptr<EventDispatcher>& target, const std::string& type, const std::string& name,
              F fn) {
    return listeners_.add(target, type, name, guarded<E>(std::move(fn)));
  }
  template <class E = Event, class F>
  bool listen(EventDispatcher& target, const std::string& type, const std::string& name, F fn) {
    return listeners_.add(target, type, name, guarded<E>(std::move(fn)));
  }
  // fn(owner, event as E) under (type, key, name), for handlers written against
  // the owner's own class (a screen, a weapon's clip class): they capture no
  // this and cast nothing. owner is the object the scope is bound to, as O.
  template <class E = Event, class O, class F>
  bool on(O& owner, const std::shared_ptr<EventDispatcher>& target, const std::string& type,
          const std::string& name, F fn) {
    return listen<E>(target, type, name, [&owner, fn = std::move(fn)](E& e) mutable { fn(owner, e); });
  }
  void unlisten(const std::shared_ptr<EventDispatcher>& target, const std::string& type, const std::string& name) {
    listeners_.remove(target, type, name);
  }
  void unlisten(EventDispatcher& target, const std::string& type, const std::string& name) {
    listeners_.remove(target, type, name);
  }
  // fn as a plain listener under the scope's rule, for a part that registers it itself.
  template <class E = Event, class F>
  Listener guarded(F fn) {
    return [owner = owner(), bound = isBound(), fn = std::move(fn)](Event& e) mutable {
      auto hold = owner.lock();
      if (bound && !hold) return;
      if constexpr (std::is_same_v<E, Event>) {
        invoke(fn, e);
      } else if (auto* typed = dynamic_cast<E*>(&e)) {
        invoke(fn, *typed);
      }
    };
  }
  // fn(args...) run only while the owner lives, held for the call: for the
  // callbacks a scope hands to components (selectors, sensors, frame scripts).
  template <class... A, class F>
  std::function<void(A...)> guard(F fn) {
    return [owner = owner(), bound = isBound(), fn = std::move(fn)](A... a) mutable {
      auto hold = owner.lock();
      if (bound && !hold) return;
      fn(std::forward<A>(a)...);
    };
  }

  // ---- tweens and delayed calls
  // The engine's calls with the owner filled in and the work kept for clear().
  class Tweens {
   public:
    TweenId to(std::shared_ptr<PropertyTarget> target, double seconds, TweenProps props, TweenOptions o = {}) {
      o.owner = s_.owner();
      return s_.keep(s_.engine().to(std::move(target), seconds, std::move(props), std::move(o)));
    }
    TweenId from(std::shared_ptr<PropertyTarget> target, double seconds, TweenProps props, TweenOptions o = {}) {
      o.owner = s_.owner();
      return s_.keep(s_.engine().from(std::move(target), seconds, std::move(props), std::move(o)));
    }
    TweenId fromTo(std::shared_ptr<PropertyTarget> target, double seconds, TweenProps fromProps,
                   TweenProps toProps, TweenOptions o = {}) {
      o.owner = s_.owner();
      return s_.keep(
          s_.engine().fromTo(std::move(target), seconds, std::move(fromProps), std::move(toProps), std::move(o)));
    }
    TweenId play(Timeline timeline, TimelineOptions o = {}) {
      o.owner = s_.owner();
      return s_.keep(s_.engine().play(std::move(timeline), std::move(o)));
    }
    TweenId delayedCall(double seconds, std::function<void()> fn, CallKey key = {}) {
      return s_.keep(s_.engine().delayedCall(seconds, std::move(fn), std::move(key), s_.owner()));
    }
    // Kills every tween of target, whoever made it (as the engine's call).
    void killTweensOf(const PropertyTarget* target) { s_.engine().killTweensOf(target); }
    void killDelayedCallsTo(const CallKey& key) { s_.engine().killDelayedCallsTo(key); }
    bool isTweening(const PropertyTarget* target) const { return s_.engine().isTweening(target); }

   private:
    friend class OwnerScope;
    explicit Tweens(OwnerScope& s) : s_(s) {}
    OwnerScope& s_;
  };
  Tweens tweens() { return Tweens(*this); }

  // fn on the first tick at or after seconds from the last tick.
  TweenId later(double seconds, std::function<void()> fn, CallKey key = {}) {
    return tweens().delayedCall(seconds, std::move(fn), std::move(key));
  }
  // The key of a delayed call this scope names, for cancel().
  CallKey key(std::string name) const { return {listeners_.owner(), std::move(name)}; }
  // Cancels the pending delayed calls made under key(name).
  void cancel(const std::string& name) { engine().killDelayedCallsTo(key(name)); }

  // ---- repeating calls
  // A timer of delayMs (repeatCount 0: for ever) whose ticks run fn(TimerEvent&)
  // or fn() under name; made stopped, started by the caller. clear() stops it.
  template <class F>
  std::shared_ptr<Timer> every(double delayMs, int repeatCount, const std::string& name, F fn) {
    auto t = std::make_shared<Timer>(engine().clock(), delayMs, repeatCount);
    listen<TimerEvent>(t, TimerEvent::TIMER, name, std::move(fn));
    timers_.push_back(t);
    return t;
  }

  // Ends everything this scope started. Idempotent.
  void clear() {
    listeners_.removeAll();
    // A timer's clock goes after the engine of the same runtime.
    for (auto& t : std::exchange(timers_, {}))
      if (!engineLife_.expired()) t->stop();
    // An engine that went first (or is going) took the work with it.
    if (!work_.empty() && !engineLife_.expired()) engine_->kill(work_);
    work_.clear();
  }

  // The listener part, for code written against ListenerTable.
  ListenerTable& listeners() { return listeners_; }
  const void* key() const { return listeners_.owner(); }
  // The owner as the engine names it (empty until a shared pointer holds it).
  Owner owner() {
    if (ownerOf_ && !isBound()) owner_ = ownerOf_();
    return owner_;
  }
  TweenEngine& engine() const {
    if (!engine_) throw std::logic_error("owner scope: made without a tween engine");
    return *engine_;
  }

 private:
  template <class F, class E>
  static void invoke(F& fn, E& e) {
    if constexpr (std::is_invocable_v<F&, E&>)
      fn(e);
    else
      fn();
  }
  bool isBound() const { return owner_.owner_before(Owner{}) || Owner{}.owner_before(owner_); }
  TweenId keep(TweenId id) {
    // Ended work is dropped from the list now and then, so it stays as long as the live work.
    if (work_.size() >= pruneAt_) {
      engine_->keepLive(work_);
      pruneAt_ = 2 * work_.size() + 16;
    }
    work_.push_back(id);
    return id;
  }

  ListenerTable listeners_;
  std::function<Owner()> ownerOf_;
  Owner owner_;
  TweenEngine* engine_;
  std::weak_ptr<const void> engineLife_;
  std::vector<TweenId> work_;  // ascending, as the engine numbers its work
  std::size_t pruneAt_ = 16;
  std::vector<std::shared_ptr<Timer>> timers_;
};

}  // namespace tarvels::platform
