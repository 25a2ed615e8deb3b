/*
 * Runs tweens, timelines and delayed calls from one hook on the clock. Each creation call builds a
 * Group of Children with their Props, and add gives it an id and lists it; on a tick, update
 * passes each live group to step, which works out the local time, has renderAt start and write the
 * children, then runs the callbacks. Kills mark work dead; compact removes it after the pass. Work
 * created during that pass waits in pending_, so the groups in items_ stay put while callbacks
 * run. Both lists are in ascending id order, which lookups need.
 */
#include "tween_engine.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/base/log.hpp"

namespace tarvels::platform {

using detail::TweenKind;

namespace {
// Tick times are floored, durations rounded: allow the 1 us between them.
constexpr Micros kSlack = 1;

// Same owner: the same control block, whatever pointer type it was given as.
bool sameOwner(const Owner& a, const Owner& b) { return !a.owner_before(b) && !b.owner_before(a); }
// An owner that has expired still has its control block and is not "no owner"; expired() could not
// tell the two apart.
bool noOwner(const Owner& o) { return sameOwner(o, Owner{}); }
}  // namespace

// One property of a child. start and end hold nothing useful until resolve has run; alive turns
// false when the property is lost or a newer tween takes it over.
struct TweenEngine::Prop {
  detail::PropPlan plan;
  double start = 0;
  double end = 0;
  bool alive = true;
};

struct TweenEngine::Child {
  TweenKind kind = TweenKind::To;
  std::shared_ptr<PropertyTarget> target;
  const PropertyTarget* key = nullptr;  // stays after the target is released
  Micros offset = 0;
  Micros duration = 0;
  Ease ease = Ease::QuadOut;
  std::vector<Prop> props;
  std::size_t liveProps = 0;
  Micros lastT = -1;      // local time last written; -1 before the first write
  bool resolved = false;  // start and end values known
  bool started = false;
  bool dead = false;
};

// One unit of work with one id: a lone tween has one child, a timeline has one for each entry, a
// delayed call has none.
struct TweenEngine::Group {
  // What every tick reads first.
  bool dead = false;
  bool owned = false;
  bool timeline = false;
  bool isCall = false;
  bool yoyo = false;
  int repeat = 0;
  Micros begin = 0;  // clock time at which it starts, after its delay
  Micros cycle = 0;
  Micros lastLocal = -1;
  // Stays -1 until the first render, so that step does not take the first cycle for a crossing.
  std::int64_t lastCycle = -1;
  Owner owner;
  std::vector<Child> children;  // by offset; never resized once added
  std::size_t liveChildren = 0;
  TweenId id = 0;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  CallKey key;
};

namespace {

// The accessor comes first, then the slot, then the lookup by name; only the last can report that
// the property is missing.
bool readProp(const PropertyTarget& target, const detail::PropPlan& p, double& out) {
  if (p.accessor.get) {
    out = p.accessor.get();
    return true;
  }
  if (p.slot) {
    out = p.slot->get(target);
    return true;
  }
  return target.getNumber(p.name, out);
}

void writeProp(PropertyTarget& target, const detail::PropPlan& p, double v) {
  if (p.accessor.set)
    p.accessor.set(v);
  else if (p.slot)
    p.slot->set(target, v);
  else
    target.setNumber(p.name, v);
}

double resolveValue(const TweenValue& v, double base) { return v.relative ? base + v.value : v.value; }

}  // namespace

TweenEngine::TweenEngine(Scheduler& clock) : clock_(clock) {
  hook_ = clock_.addHook(Scheduler::Phase::Tweens, [this] { update(); });
}

TweenEngine::~TweenEngine() {
  // Expires the weak pointers handed out by life() before any group is destroyed, so a scope
  // released by a group's callbacks sees that the engine is going and does not call it.
  life_.reset();
  clock_.removeHook(hook_);
}

template <class F>
void TweenEngine::forEachLive(F&& f) const {
  for (const auto& g : items_)
    if (!g.dead) f(g);
  for (const auto& g : pending_)
    if (!g.dead) f(g);
}

const TweenEngine::Group* TweenEngine::groupOf(TweenId id) const {
  for (const auto* list : {&items_, &pending_}) {
    // Needs ascending ids. The group found may already be dead, since dead ones stay listed until
    // compact; callers check.
    auto it = std::lower_bound(list->begin(), list->end(), id, [](const Group& g, TweenId i) { return g.id < i; });
    if (it != list->end() && it->id == id) return &*it;
  }
  return nullptr;
}

TweenEngine::Group* TweenEngine::groupOf(TweenId id) {
  return const_cast<Group*>(std::as_const(*this).groupOf(id));
}

// --- creation -------------------------------------------------------------

TweenEngine::Group TweenEngine::makeGroup(std::vector<detail::TweenEntry> entries,
                                                           double delay, int repeat, bool yoyo) {
  Micros delayUs = detail::checkedSeconds(delay, "delay");
  detail::checkRepeat(repeat);
  // Stable, so children with equal offsets keep the order they were added in, and the later one
  // writes last.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.offset < b.offset; });
  Group g;
  // Counts from the last tick rather than from the moment of the call, so work created between two
  // ticks starts from the same time.
  g.begin = clock_.lastTick() + delayUs;
  g.repeat = repeat;
  g.yoyo = yoyo;
  g.children.reserve(entries.size());
  for (auto& e : entries) {
    Child c;
    c.kind = e.kind;
    c.target = std::move(e.target);
    c.key = c.target.get();
    c.offset = e.offset;
    c.duration = e.duration;
    c.ease = e.ease;
    c.props.reserve(e.props.size());
    for (auto& p : e.props) c.props.push_back(Prop{std::move(p), 0, 0, true});
    c.liveProps = c.props.size();
    // The cycle lasts until the latest end among the children: one at 0 s for 2 s and one at 1 s
    // for 0.5 s give 2 s.
    g.cycle = std::max(g.cycle, c.offset + c.duration);
    g.children.push_back(std::move(c));
  }
  g.liveChildren = g.children.size();
  return g;
}

TweenId TweenEngine::add(Group g, Owner owner) {
  g.owned = !noOwner(owner);
  g.owner = std::move(owner);
  g.id = nextId_++;
  TweenId id = g.id;
  for (const auto& c : g.children) {
    auto& groups = byTarget_[c.key];
    // Ids only grow, so looking at the last one is enough to list a group once for a target that
    // several of its children share.
    if (groups.empty() || groups.back() != id) groups.push_back(id);
  }
  (updating_ ? pending_ : items_).push_back(std::move(g));
  return id;
}

TweenId TweenEngine::to(std::shared_ptr<PropertyTarget> target, double seconds, TweenProps props,
                        TweenOptions options) {
  std::vector<detail::TweenEntry> entries;
  entries.push_back(
      detail::makeEntry(TweenKind::To, std::move(target), seconds, nullptr, &props, options.ease));
  auto g = makeGroup(std::move(entries), options.delay, options.repeat, options.yoyo);
  g.onComplete = std::move(options.onComplete);
  g.onUpdate = std::move(options.onUpdate);
  return add(std::move(g), std::move(options.owner));
}

TweenId TweenEngine::from(std::shared_ptr<PropertyTarget> target, double seconds, TweenProps props,
                          TweenOptions options) {
  std::vector<detail::TweenEntry> entries;
  entries.push_back(
      detail::makeEntry(TweenKind::From, std::move(target), seconds, &props, nullptr, options.ease));
  auto g = makeGroup(std::move(entries), options.delay, options.repeat, options.yoyo);
  g.onComplete = std::move(options.onComplete);
  g.onUpdate = std::move(options.onUpdate);
  Child& c = g.children.front();
  // The start values are written at once, even when there is a delay. started stays false, so the
  // child takes nothing over and isTweening ignores it until its time comes.
  if (resolve(c)) render(c, 0);
  return add(std::move(g), std::move(options.owner));
}

TweenId TweenEngine::fromTo(std::shared_ptr<PropertyTarget> target, double seconds,
                            TweenProps fromProps, TweenProps toProps, TweenOptions options) {
  std::vector<detail::TweenEntry> entries;
  entries.push_back(detail::makeEntry(TweenKind::FromTo, std::move(target), seconds, &fromProps,
                                      &toProps, options.ease));
  auto g = makeGroup(std::move(entries), options.delay, options.repeat, options.yoyo);
  g.onComplete = std::move(options.onComplete);
  g.onUpdate = std::move(options.onUpdate);
  Child& c = g.children.front();
  if (resolve(c)) render(c, 0);
  return add(std::move(g), std::move(options.owner));
}

TweenId TweenEngine::play(Timeline timeline, TimelineOptions options) {
  auto g = makeGroup(std::move(timeline.entries_), options.delay, options.repeat, options.yoyo);
  g.timeline = true;
  g.onComplete = std::move(options.onComplete);
  g.onUpdate = std::move(options.onUpdate);
  return add(std::move(g), std::move(options.owner));
}

TweenId TweenEngine::delayedCall(double seconds, std::function<void()> fn, CallKey key, Owner owner) {
  // Without children the cycle is 0, so step finishes the group on the first tick that reaches
  // begin and runs fn as its completion.
  auto g = makeGroup({}, seconds, 0, false);
  g.isCall = true;
  g.key = std::move(key);
  g.onComplete = std::move(fn);
  return add(std::move(g), std::move(owner));
}

// --- kills ----------------------------------------------------------------

void TweenEngine::killGroup(Group& g) {
  g.dead = true;
  anyDead_ = true;
  for (auto& c : g.children) {
    c.dead = true;
    c.target.reset();
  }
}

// Call it only on a child that is not dead yet, or liveChildren is counted down twice. Losing the
// last child ends the group without its completion.
void TweenEngine::dropChild(Group& g, Child& c) {
  c.dead = true;
  c.target.reset();
  if (--g.liveChildren == 0) killGroup(g);
}

void TweenEngine::killTweensOf(const PropertyTarget* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  // dropChild leaves byTarget_ alone; the ids of dead groups are taken out by unindex.
  for (TweenId id : it->second) {
    Group* g = groupOf(id);
    if (!g || g->dead) continue;
    for (auto& c : g->children)
      if (!c.dead && c.key == target) dropChild(*g, c);
  }
}

void TweenEngine::killAll() {
  for (auto& g : items_) killGroup(g);
  for (auto& g : pending_) killGroup(g);
}

void TweenEngine::killAllOf(const Owner& owner) {
  if (noOwner(owner)) return;
  auto visit = [&](std::vector<Group>& list) {
    for (auto& g : list)
      if (!g.dead && g.owned && sameOwner(g.owner, owner)) killGroup(g);
  };
  visit(items_);
  visit(pending_);
}

// ids must be in ascending order for the binary search. Unknown or ended ids are ignored.
void TweenEngine::kill(const std::vector<TweenId>& ids) {
  if (ids.empty()) return;
  auto visit = [&](std::vector<Group>& list) {
    for (auto& g : list)
      if (!g.dead && std::binary_search(ids.begin(), ids.end(), g.id)) killGroup(g);
  };
  visit(items_);
  visit(pending_);
}

void TweenEngine::keepLive(std::vector<TweenId>& ids) const {
  std::vector<TweenId> live;
  forEachLive([&](const Group& g) {
    if (std::binary_search(ids.begin(), ids.end(), g.id)) live.push_back(g.id);
  });
  std::sort(live.begin(), live.end());
  ids = std::move(live);
}

void TweenEngine::killDelayedCallsTo(const CallKey& key) {
  if (key.empty()) return;
  auto visit = [&](std::vector<Group>& list) {
    for (auto& g : list)
      if (!g.dead && g.isCall && g.key == key) killGroup(g);
  };
  visit(items_);
  visit(pending_);
}

// --- queries --------------------------------------------------------------

bool TweenEngine::isTweening(const PropertyTarget* target) const {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return false;
  for (TweenId id : it->second) {
    const Group* g = groupOf(id);
    if (!g || g->dead) continue;
    // A child still waiting for its delay or offset does not count.
    for (const auto& c : g->children)
      if (!c.dead && c.started && c.key == target) return true;
  }
  return false;
}

bool TweenEngine::isActive(TweenId id) const {
  bool found = false;
  forEachLive([&](const Group& g) { found = found || g.id == id; });
  return found;
}

std::size_t TweenEngine::tweenCount() const {
  std::size_t n = 0;
  forEachLive([&](const Group& g) { n += g.isCall ? 0 : 1; });
  return n;
}

std::size_t TweenEngine::countOf(const Owner& owner) const {
  std::size_t n = 0;
  if (noOwner(owner)) return n;
  // Groups of an expired owner are left out here, although they stay listed until the next step
  // kills them.
  forEachLive([&](const Group& g) { n += g.owned && sameOwner(g.owner, owner) && !g.owner.expired() ? 1 : 0; });
  return n;
}

std::size_t TweenEngine::delayedCallCount() const {
  std::size_t n = 0;
  forEachLive([&](const Group& g) { n += g.isCall ? 1 : 0; });
  return n;
}

// --- update ---------------------------------------------------------------

bool TweenEngine::resolve(Child& c) {
  auto target = c.target;  // a getter may kill this tween
  for (auto& p : c.props) {
    if (!p.alive) continue;
    double current = 0;
    bool needCurrent = c.kind != TweenKind::FromTo || p.plan.from.relative;
    if (needCurrent && !readProp(*target, p.plan, current)) {
      trace("tween: target lost property '" + escapeForLog(p.plan.name) + "'; not tweened");
      p.alive = false;
      --c.liveProps;
      continue;
    }
    switch (c.kind) {
      case TweenKind::To:
        p.start = current;
        p.end = resolveValue(p.plan.to, current);
        break;
      case TweenKind::From:
        p.start = resolveValue(p.plan.from, current);
        p.end = current;
        break;
      case TweenKind::FromTo:
        p.start = resolveValue(p.plan.from, current);
        p.end = resolveValue(p.plan.to, p.start);
        break;
    }
  }
  c.resolved = true;
  return c.liveProps > 0 || c.props.empty();
}

// The child that starts last wins, property by property: others running on the same target lose
// the names it tweens and keep the rest.
void TweenEngine::takeOver(const Child& mine) {
  if (mine.liveProps == 0) return;
  auto it = byTarget_.find(mine.key);
  if (it == byTarget_.end()) return;
  for (TweenId id : it->second) {
    Group* og = groupOf(id);
    if (!og || og->dead) continue;
    Group& g = *og;
    for (auto& c : g.children) {
      // Children of the same group are candidates too, so an overlapping timeline child yields to
      // the one that starts after it.
      if (&c == &mine || c.dead || !c.started || c.key != mine.key) continue;
      // A timeline child that has finished its part is not running.
      if (g.timeline && c.lastT >= c.duration) continue;
      for (auto& p : c.props) {
        if (!p.alive) continue;
        for (const auto& q : mine.props) {
          if (q.alive && q.plan.name == p.plan.name) {
            p.alive = false;
            --c.liveProps;
            break;
          }
        }
      }
      // If this was the group's last live child, the group ends without its completion.
      if (c.liveProps == 0 && !c.props.empty()) dropChild(g, c);
    }
  }
}

void TweenEngine::startChild(Group& g, Child& c) {
  c.started = true;
  if (!c.resolved && !resolve(c)) {
    dropChild(g, c);
    return;
  }
  // Comes after resolve, so a property this child has lost is not taken from the tween that still
  // runs it.
  takeOver(c);
  // A to-tween at its first instant would write back what it just read; a
  // from-tween writes its start values again, in case a tween it has just
  // taken over from moved them during its delay.
  c.lastT = c.kind == TweenKind::To ? 0 : -1;
}

void TweenEngine::render(Child& c, Micros t) {
  auto target = c.target;  // a setter may kill this tween
  double k = 1;
  // A zero duration skips this division and goes straight to the end value.
  if (t < c.duration) k = applyEase(c.ease, static_cast<double>(t) / static_cast<double>(c.duration));
  for (const auto& p : c.props) {
    if (!p.alive) continue;
    // The ends are written as stored, free of rounding. From 10 to 20 with QuadOut, a quarter of
    // the way gives k = 0.4375 and writes 14.375.
    double v = t >= c.duration ? p.end : t <= 0 ? p.start : p.start + (p.end - p.start) * k;
    writeProp(*target, p.plan, v);
    if (c.dead) return;
  }
  c.lastT = t;
}

// Writes every child at timeline-local time `local`, starting the ones it
// reaches. Moving backwards writes in reverse order so the earliest child on
// a property wins, as it would have when moving forwards.
bool TweenEngine::renderAt(Group& g, Micros local) {
  bool forward = local >= g.lastLocal;
  g.lastLocal = local;
  const std::size_t n = g.children.size();
  for (std::size_t i = 0; i < n; ++i) {
    Child& c = g.children[forward ? i : n - 1 - i];
    if (c.dead) continue;
    if (!c.started) {
      // A child at offset 500000 starts at local 499999 already; its own time is then raised from
      // -1 to 0.
      if (local + kSlack < c.offset) continue;
      startChild(g, c);
      if (g.dead) return false;
      if (c.dead) continue;
    }
    Micros t = std::max<Micros>(0, local - c.offset);
    if (t + kSlack >= c.duration) t = c.duration;
    // A finished child keeps t at its duration and is not written again, so it does not overwrite
    // a later child on the same property.
    if (t != c.lastT) render(c, t);
    if (g.dead) return false;
  }
  return true;
}

void TweenEngine::step(Group& g, Micros now) {
  // Held for the whole step, so the owner's callbacks run on a live owner.
  std::shared_ptr<const void> owner;
  // The lock is kept until step returns, after the completion. If the owner is gone, the group
  // ends with its values where they are.
  if (g.owned && !(owner = g.owner.lock())) {
    killGroup(g);
    return;
  }
  if (now + kSlack < g.begin) return;
  const Micros elapsed = std::max<Micros>(0, now - g.begin);

  bool finished = true;
  std::int64_t cycleIndex = 0;
  Micros local = 0;
  if (g.cycle > 0) {
    // A negative repeat runs for ever, and so does one whose total length would not fit in Micros;
    // the test keeps the product below from overflowing.
    const bool forever =
        g.repeat < 0 || g.repeat + 1 > std::numeric_limits<Micros>::max() / g.cycle;
    // repeat counts the extra runs: with a cycle of 1000000 and repeat 2, the group finishes once
    // 2999999 has elapsed.
    finished = !forever && elapsed + kSlack >= g.cycle * (g.repeat + 1);
    if (finished) {
      cycleIndex = g.repeat;
      // An odd repeat with yoyo ends on a backward run, hence at local time 0.
      local = (g.yoyo && g.repeat % 2 == 1) ? 0 : g.cycle;
    } else {
      // With a cycle of 1000 and yoyo, 1300 elapsed is cycle 1 at 300, which runs backwards and
      // gives local 700.
      cycleIndex = elapsed / g.cycle;
      Micros in = elapsed % g.cycle;
      local = (g.yoyo && cycleIndex % 2 == 1) ? g.cycle - in : in;
    }
  }

  // Crossing into a new cycle: finish the old one first, so no child is
  // skipped and each cycle ends on its exact values.
  if (g.lastCycle >= 0 && cycleIndex != g.lastCycle) {
    // Only the cycle seen last is completed; when one tick spans several, those in between are not
    // rendered.
    Micros edge = (g.yoyo && g.lastCycle % 2 == 1) ? 0 : g.cycle;
    if (!renderAt(g, edge)) return;
  }
  g.lastCycle = cycleIndex;
  if (!renderAt(g, local)) return;

  // Runs after the writes, on the final tick too. If it kills the group, the completion does not
  // run.
  if (g.onUpdate) {
    g.onUpdate();
    if (g.dead) return;
  }
  if (!finished) return;

  // Marked dead before the completion runs, so queries made from it no longer count this group,
  // and new tweens find nothing to take over here.
  g.dead = true;
  anyDead_ = true;
  auto done = std::move(g.onComplete);
  if (done) done();
  // Released only now, so the targets stay held while the completion runs.
  for (auto& c : g.children) c.target.reset();
}

void TweenEngine::update() {
  if (updating_) return;  // a callback moved the clock: that tick is skipped here
  updating_ = true;
  const Micros now = clock_.lastTick();
  // items_ does not grow during the loop. A delayed call of 0 seconds made in a callback waits in
  // pending_ and runs on the next tick at the earliest.
  for (std::size_t i = 0, n = items_.size(); i < n; ++i) {
    Group& g = items_[i];
    if (!g.dead) step(g, now);
  }
  updating_ = false;
  compact();
}

void TweenEngine::unindex(const Group& g) {
  for (const auto& c : g.children) {
    auto it = byTarget_.find(c.key);
    if (it == byTarget_.end()) continue;
    // Removes the id for all children on this target at once; a further child with the same key
    // finds nothing left to remove.
    std::erase(it->second, g.id);
    if (it->second.empty()) byTarget_.erase(it);
  }
}

void TweenEngine::compact() {
  if (!anyDead_ && pending_.empty()) return;
  // Reset before the graveyard is emptied, so a kill made by a destructor there is noted for the
  // next compact.
  anyDead_ = false;
  std::vector<Group> graveyard;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].dead) {
      unindex(items_[i]);
      graveyard.push_back(std::move(items_[i]));
    } else if (keep++ != i) {
      items_[keep - 1] = std::move(items_[i]);
    }
  }
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(keep), items_.end());
  // Pending ids are higher than those in items_, so appending keeps the order. Work killed before
  // it was ever stepped goes straight to the graveyard.
  for (auto& g : pending_) {
    if (g.dead) unindex(g);
    (g.dead ? graveyard : items_).push_back(std::move(g));
  }
  pending_.clear();
  // Dropping the callbacks last: their captures' destructors may call back in.
  graveyard.clear();
}

}  // namespace tarvels::platform
