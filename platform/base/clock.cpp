/*
 * Moves virtual time forward in steps: advancing goes tick by tick to the target, firing the timed
 * calls due by each tick and then that tick's hooks, phase by phase. Pending calls sit in two
 * maps, one ordered by due time and one keyed by id, which must change together so that a call can
 * be cancelled by id alone.
 */
#include "clock.hpp"

#include <stdexcept>

namespace tarvels::platform {

Scheduler::Scheduler(double fps) : fps_(fps) {
  // Written as a negation so that NaN is refused too.
  if (!(fps > 0)) throw std::invalid_argument("frame rate must be positive");
}

Micros Scheduler::nextTick() const {
  // Counted from the base rather than added up, so rounding never accumulates: at 60 fps from 0
  // the ticks fall at 16666, 33333 and 50000.
  auto k = static_cast<long double>(sinceBase_ + 1);
  return rateBase_ + static_cast<Micros>(k * 1e6L / static_cast<long double>(fps_));
}

void Scheduler::setFrameRate(double fps) {
  if (!(fps > 0)) return;
  fps_ = fps;
  rateBase_ = lastTick_;
  sinceBase_ = 0;
}

Scheduler::CallId Scheduler::callAt(Micros due, std::function<void()> fn) {
  CallId id = nextCallId_++;
  calls_.emplace(std::make_pair(due, id), std::move(fn));
  dueOf_[id] = due;
  return id;
}

void Scheduler::cancel(CallId id) {
  auto it = dueOf_.find(id);
  if (it == dueOf_.end()) return;
  calls_.erase({it->second, id});
  dueOf_.erase(it);
}

bool Scheduler::isPending(CallId id) const { return dueOf_.count(id) != 0; }

Scheduler::HookId Scheduler::addHook(Phase phase, std::function<void()> fn) {
  HookId id = nextHookId_++;
  hooks_.push_back(std::make_shared<Hook>(Hook{id, phase, std::move(fn), true}));
  return id;
}

void Scheduler::removeHook(HookId id) {
  for (auto it = hooks_.begin(); it != hooks_.end(); ++it) {
    if ((*it)->id == id) {
      (*it)->alive = false;
      // A running tick may still hold this hook in its snapshot; the cleared flag is what stops it
      // there.
      hooks_.erase(it);
      return;
    }
  }
}

void Scheduler::runCallsUpTo(Micros t) {
  while (!calls_.empty()) {
    auto it = calls_.begin();
    if (it->first.first > t) break;
    Micros due = it->first.first;
    CallId id = it->first.second;
    // Taken out of both maps before it runs, so fn can schedule or cancel calls without disturbing
    // this loop.
    auto fn = std::move(it->second);
    calls_.erase(it);
    dueOf_.erase(id);
    if (due > now_) now_ = due;
    fn();
  }
}

void Scheduler::runTick(Micros t) {
  now_ = t;
  lastTick_ = t;
  ++sinceBase_;
  ++tickCount_;
  // Each phase runs the hooks it had when it began. The snapshot's storage is
  // kept from tick to tick; a tick run from inside a hook (a nested advance)
  // takes storage of its own.
  std::vector<std::shared_ptr<Hook>> nested;
  auto& snapshot = inTick_ ? nested : snapshot_;
  bool outer = !inTick_;
  inTick_ = true;
  for (int phase = 0; phase <= static_cast<int>(Phase::Render); ++phase) {
    snapshot.clear();
    for (auto& h : hooks_)
      if (static_cast<int>(h->phase) == phase) snapshot.push_back(h);
    for (auto& h : snapshot)
      if (h->alive) h->fn();
  }
  snapshot.clear();
  if (outer) inTick_ = false;
}

void Scheduler::advanceTo(Micros t) {
  // A count, not a flag, since a call or hook may itself advance the clock.
  ++advancing_;
  struct Done {
    int& n;
    ~Done() { --n; }
  } done{advancing_};
  while (nextTick() <= t) {
    Micros tick = nextTick();
    runCallsUpTo(tick);
    runTick(tick);
  }
  runCallsUpTo(t);
  if (t > now_) now_ = t;
}

void Scheduler::advanceFrames(int n) {
  for (int i = 0; i < n; ++i) advanceTo(nextTick());
}

}  // namespace tarvels::platform
