#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/clock.hpp"
#include "platform/base/property.hpp"
#include "platform/tween/ease.hpp"
#include "platform/tween/timeline.hpp"
#include "platform/tween/tween_types.hpp"

namespace tarvels::platform {

using TweenId = std::uint64_t;

// Tweens, timelines and delayed calls on the Scheduler's frame ticks. The
// engine updates once a tick in Phase::Tweens.
//
// Time: everything counts from the most recent tick (Scheduler::lastTick()),
// so a 0.2 s tween made between ticks at 60 fps ends exactly on the 12th tick
// after it, and a delay shorter than a frame comes due at the next tick.
// Anything due comes due on the first tick at or after its time; a tick that
// falls 1 us short of it counts as on time, because tick times are floored
// while durations are rounded (1/60 s is 16667 us, the first tick 16666 us).
// Work that is due in one tick runs in creation order; what a callback creates
// during an update is first looked at in the next tick.
//
// Tweens:
// - to: reads its start values when it starts (after its delay); it changes
//   nothing before the next tick.
// - from: writes its start values at once (also during its delay) and tweens
//   to the values the target had when the from-tween was created. Relative
//   start values are resolved then too, as they are applied at once.
// - fromTo: writes its start values at once; relative end values are relative
//   to the start values.
// - Relative values of to-tweens are resolved when the tween starts.
// - Overwrite: when a tween starts it takes over the properties it drives from
//   the running tweens of the same target (by property or accessor name). A
//   tween left with no property is dropped with its completion; the others go
//   on and complete. Tweens still in their delay are not running.
// - At its end every property is set to its end value exactly and the
//   completion runs in that tick.
// - Targets are held until the tween ends or is killed. Kills never run
//   completions.
// Owners: work made with an owner (TweenOptions::owner, TimelineOptions::owner,
// delayedCall's owner) is the owner's. The engine holds the owner weakly and
// holds it strongly only while it runs the owner's callbacks, so a completion
// may call straight into its owner: the owner cannot vanish mid-call, and
// once the owner is gone its tweens stop where they are and its completions
// and calls never run. killAllOf(owner) ends all of an owner's work at once;
// an OwnerScope's clear() ends the work the scope started.
// Callbacks may create and kill tweens, including the one that is running.
class TweenEngine {
 public:
  explicit TweenEngine(Scheduler& clock);
  ~TweenEngine();
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  // Bad arguments (null target, unknown property, negative or non-finite
  // times, a property given twice) throw std::invalid_argument.
  TweenId to(std::shared_ptr<PropertyTarget> target, double seconds, TweenProps props,
             TweenOptions options = {});
  TweenId from(std::shared_ptr<PropertyTarget> target, double seconds, TweenProps props,
               TweenOptions options = {});
  TweenId fromTo(std::shared_ptr<PropertyTarget> target, double seconds, TweenProps fromProps,
                 TweenProps toProps, TweenOptions options = {});
  TweenId play(Timeline timeline, TimelineOptions options = {});

  // Calls fn on the first tick at or after lastTick() + seconds. A call made
  // with an empty key can only be cancelled by killAll().
  TweenId delayedCall(double seconds, std::function<void()> fn, CallKey key = {}, Owner owner = {});

  // Kills every tween of target, also inside timelines (a timeline left with
  // no tween is dropped). Delayed calls are not touched.
  void killTweensOf(const PropertyTarget* target);
  // Kills every tween, timeline and delayed call.
  void killAll();
  // Cancels the pending delayed calls with this key; none pending is fine.
  void killDelayedCallsTo(const CallKey& key);
  // Kills every tween, timeline and delayed call made with this owner; an
  // empty owner kills nothing.
  void killAllOf(const Owner& owner);
  // Kills the tweens, timelines and delayed calls with these ids (ascending),
  // as the kills above do: no completion runs. Ended ids are skipped.
  void kill(const std::vector<TweenId>& ids);
  // Drops from ids (ascending) those that have ended, been dropped or killed.
  void keepLive(std::vector<TweenId>& ids) const;

  // True while a started tween (past its delay, not ended) drives target.
  bool isTweening(const PropertyTarget* target) const;
  // True until the tween, timeline or call has ended, been dropped or killed.
  bool isActive(TweenId id) const;
  // Live tweens and timelines, including those in their delay.
  std::size_t tweenCount() const;
  std::size_t delayedCallCount() const;
  // Live tweens, timelines and delayed calls of owner.
  std::size_t countOf(const Owner& owner) const;

  Scheduler& clock() const { return clock_; }
  // Expires when the engine starts to go, so that whoever outlives it (an
  // owner scope, or a target released by the engine's own teardown) leaves it alone.
  std::weak_ptr<const void> life() const { return life_; }

 private:
  struct Prop;
  struct Child;
  struct Group;

  TweenId add(Group g, Owner owner);
  Group makeGroup(std::vector<detail::TweenEntry> entries, double delay,
                                   int repeat, bool yoyo);
  void update();
  void step(Group& g, Micros now);
  bool renderAt(Group& g, Micros local);
  void startChild(Group& g, Child& c);
  bool resolve(Child& c);
  void takeOver(const Child& c);
  void render(Child& c, Micros t);
  void dropChild(Group& g, Child& c);
  void killGroup(Group& g);
  void compact();
  void unindex(const Group& g);
  // The group with this id, in items_ or pending_ (both in id order); null when gone.
  Group* groupOf(TweenId id);
  const Group* groupOf(TweenId id) const;
  template <class F>
  void forEachLive(F&& f) const;

  Scheduler& clock_;
  Scheduler::HookId hook_ = 0;
  TweenId nextId_ = 1;
  // In creation order, by value: a tick walks one block, not a heap object a
  // tween. Never resized while update() walks it: what is created meanwhile
  // waits in pending_, and kills only mark.
  std::vector<Group> items_;
  std::vector<Group> pending_;
  // The ids of the live groups that tween each target, so that a start or a
  // kill looks only at its own target's tweens. Changed only by add() and compact().
  std::unordered_map<const PropertyTarget*, std::vector<TweenId>> byTarget_;
  bool updating_ = false;
  bool anyDead_ = false;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace tarvels::platform
