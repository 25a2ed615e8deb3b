#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tarvels::platform {

// Virtual time in integer microseconds. Only the host moves it.
using Micros = std::int64_t;

constexpr Micros kMicrosPerSecond = 1'000'000;
inline Micros secondsToMicros(double s) {
  return static_cast<Micros>(s * 1e6 + (s >= 0 ? 0.5 : -0.5));
}
inline Micros millisToMicros(double ms) { return secondsToMicros(ms / 1000.0); }

// The virtual clock and the frame loop. A tick happens at
// floor(k * 1e6 / fps) microseconds after the last rate change. In each tick:
//   1. exact-time calls (timers) due up to the tick, in due-time order, each
//      seeing the clock at its own due time;
//   2. the EnterFrame hooks, then Clips, Tweens, Render, each in registration order.
// Calls due between ticks also fire when the clock is advanced past them.
class Scheduler {
 public:
  enum class Phase { EnterFrame = 0, Clips = 1, Tweens = 2, Render = 3 };
  using CallId = std::uint64_t;
  using HookId = std::uint64_t;

  explicit Scheduler(double fps = 60.0);

  Micros now() const { return now_; }
  double seconds() const { return static_cast<double>(now_) / 1e6; }
  // Whole milliseconds since start (getTimer()).
  std::int64_t millis() const { return now_ / 1000; }
  Micros lastTick() const { return lastTick_; }
  // The time work begun now counts from: its own time while the clock runs
  // (a timer's due time, a tick), the last tick when it is begun between
  // advances (input), as the tween engine counts. Sounds are placed by it, so
  // the shot a touch fires and the shots its cycle's tweens fire keep their
  // spacing.
  Micros cadenceTime() const { return advancing_ > 0 ? now_ : lastTick_; }
  Micros nextTick() const;
  std::uint64_t ticks() const { return tickCount_; }

  double frameRate() const { return fps_; }
  // Later ticks are counted from the most recent tick at the new rate.
  void setFrameRate(double fps);

  // An exact-time call. A call due at or before now fires at the next advance.
  CallId callAt(Micros due, std::function<void()> fn);
  void cancel(CallId id);
  bool isPending(CallId id) const;

  HookId addHook(Phase phase, std::function<void()> fn);
  void removeHook(HookId id);

  void advanceTo(Micros t);
  void advanceBy(double ms) { advanceTo(now_ + millisToMicros(ms)); }
  // Runs ticks up to and including the next one.
  void advanceFrames(int n);

 private:
  struct Hook {
    HookId id;
    Phase phase;
    std::function<void()> fn;
    bool alive = true;
  };
  void runCallsUpTo(Micros t);
  void runTick(Micros t);

  double fps_;
  Micros now_ = 0;
  Micros lastTick_ = 0;
  Micros rateBase_ = 0;        // time of the tick at which the rate last changed
  std::uint64_t sinceBase_ = 0;  // ticks since rateBase_
  std::uint64_t tickCount_ = 0;
  int advancing_ = 0;
  CallId nextCallId_ = 1;
  HookId nextHookId_ = 1;
  // (due, id) keeps due-time order, with ties in scheduling order.
  std::map<std::pair<Micros, CallId>, std::function<void()>> calls_;
  std::map<CallId, Micros> dueOf_;
  std::vector<std::shared_ptr<Hook>> hooks_;
  std::vector<std::shared_ptr<Hook>> snapshot_;
  bool inTick_ = false;
};

}  // namespace tarvels::platform
