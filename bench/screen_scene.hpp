#pragma once
// The app's real screens, driven by touches as a user gives them (the harness's
// input on the virtual clock) and drawn every tick as the desktop window draws
// them (1024 x 600, the window's mapping). Each run reports per frame:
//   draw_ms / draw_p95_ms    the renderer's time for the window's picture
//   draw_cpu_ms / _p95_ms    the same in this thread's CPU time
//   logic_us / logic_p95_us  the tick itself (timers, enter-frame, clips, tweens)
//   composed_share           the share of the window's pixels composed again
//   draw_cpu_max_ms          the longest frame (draw CPU time)
//   over_16ms / _after_1s    frames whose draw took more than a 60 Hz frame's
//                            16.7 ms of CPU, all of them and after the first second
//   cacheMB                  the renderer's cache at its fullest
//   rss_MB / rss_peak_MB     the process's resident memory after the run and at
//                            its highest so far (VmRSS, VmHWM)
//   shots                    rounds fired in the measured frames, so a scene
//                            that stops firing shows
// A run whose mean is above its p95 says so in its label, with the frames that
// put it there: a few long frames (a stall) the p95 does not see.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app.hpp"
#include "platform/harness/harness.hpp"
#include "render/renderer.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::bench {

using Clock = std::chrono::steady_clock;

inline double since(Clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// This thread's CPU time in microseconds: on a loaded machine the wall time of
// a frame also holds the time other processes had the core.
inline double threadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// A field of /proc/self/status in MB (VmRSS, VmHWM), 0 where there is none.
inline double statusMB(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
  return 0;
}

// A 60 Hz frame.
constexpr double kFrameBudgetMicros = 1e6 / 60;

struct Figures {
  std::vector<double> draw, drawCpu, logic;  // microseconds
  double rasterised = 0, resampled = 0, nearest = 0, direct = 0, composedShare = 0, cacheMB = 0;  // per frame
  void report(benchmark::State& state) const {
    auto mean = [](const std::vector<double>& v) {
      return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    };
    auto p95 = [](std::vector<double> v) {
      if (v.empty()) return 0.0;
      std::sort(v.begin(), v.end());
      return v[std::min(v.size() - 1, v.size() * 95 / 100)];
    };
    state.counters["draw_ms"] = mean(draw) / 1000;
    state.counters["draw_p95_ms"] = p95(draw) / 1000;
    state.counters["draw_cpu_ms"] = mean(drawCpu) / 1000;
    state.counters["draw_cpu_p95_ms"] = p95(drawCpu) / 1000;
    state.counters["logic_us"] = mean(logic);
    state.counters["logic_p95_us"] = p95(logic);
    state.counters["frames"] = static_cast<double>(draw.size());
    double n = static_cast<double>(std::max<std::size_t>(1, draw.size()));
    state.counters["rasterised"] = rasterised / n;
    state.counters["resampled"] = resampled / n;
    state.counters["nearest"] = nearest / n;
    state.counters["direct"] = direct / n;
    state.counters["composed_share"] = composedShare / n;
    state.counters["cacheMB"] = cacheMB;
    double longest = drawCpu.empty() ? 0 : *std::max_element(drawCpu.begin(), drawCpu.end());
    std::size_t over = 0, overLate = 0;
    for (std::size_t i = 0; i < drawCpu.size(); ++i)
      if (drawCpu[i] > kFrameBudgetMicros) ++over, overLate += i >= 60 ? 1 : 0;
    state.counters["draw_cpu_max_ms"] = longest / 1000;
    state.counters["over_16ms"] = static_cast<double>(over);
    state.counters["over_16ms_after_1s"] = static_cast<double>(overLate);
    state.counters["rss_MB"] = statusMB("VmRSS");
    state.counters["rss_peak_MB"] = statusMB("VmHWM");
    if (mean(drawCpu) > p95(drawCpu))
      state.SetLabel("mean above p95: " + std::to_string(over) + " frames over 16.7 ms, the longest " +
                     std::to_string(static_cast<int>(longest / 1000)) + " ms");
  }
};

// One tick of h, then the window's picture drawn; both timed into f with the renderer's figures.
inline void tickAndDraw(platform::Harness& h, render::Renderer& renderer, render::Surface& picture,
                        const render::ScreenMapping& mapping, Figures& f) {
  auto t0 = Clock::now();
  h.advanceFrames(1);
  f.logic.push_back(since(t0));
  t0 = Clock::now();
  double cpu0 = threadMicros();
  renderer.render(h.stage(), picture, mapping);
  benchmark::DoNotOptimize(picture.data());
  f.draw.push_back(since(t0));
  f.drawCpu.push_back(threadMicros() - cpu0);
  const auto& st = renderer.stats();
  f.rasterised += st.rasterised;
  f.resampled += st.resampled;
  f.nearest += st.nearest;
  f.direct += st.direct;
  f.composedShare += static_cast<double>(st.damage.width()) * st.damage.height() /
                     (static_cast<double>(picture.width()) * picture.height());
  f.cacheMB = std::max(f.cacheMB, static_cast<double>(st.cacheBytes) / 1048576.0);
}

// Draws the stage every tick while it lives, as the window draws while a
// finger opens and readies a weapon: what the renderer draws ahead in those
// frames is there when the measured ones begin.
class DrawEveryTick {
 public:
  DrawEveryTick(platform::Harness& h, render::Renderer& r, render::Surface& s, const render::ScreenMapping& m)
      : clock_(h.runtime().clock),
        hook_(clock_.addHook(platform::Scheduler::Phase::Render, [&h, &r, &s, &m] { r.render(h.stage(), s, m); })) {}
  ~DrawEveryTick() { stop(); }
  DrawEveryTick(const DrawEveryTick&) = delete;
  DrawEveryTick& operator=(const DrawEveryTick&) = delete;
  void stop() {
    if (hook_) clock_.removeHook(hook_);
    hook_ = 0;
  }

 private:
  platform::Scheduler& clock_;
  platform::Scheduler::HookId hook_;
};

// A harness's stage drawn as the window draws it (1024 x 600, a frame where
// nothing changed not composed again): what every scene stands on.
struct DrawnStage {
  platform::Harness h;
  render::Renderer renderer{[] {
    render::RenderOptions o;
    o.skipUnchanged = true;  // as the window draws
    return o;
  }()};
  render::Surface picture{1024, 600};
  render::ScreenMapping mapping{1024, 600};

  // Runs `frames` ticks, drawing each; act(i) before tick i gives the touches.
  Figures run(int frames, const std::function<void(int)>& act = {}) {
    Figures f;
    for (int i = 0; i < frames; ++i) {
      if (act) act(i);
      tickAndDraw(h, renderer, picture, mapping, f);
    }
    return f;
  }
  // A weapon clip of the class, made as its row's factory makes it.
  std::shared_ptr<weapons::WeaponClip> makeClip(const std::string& className) {
    auto clip = std::dynamic_pointer_cast<weapons::WeaponClip>(h.runtime().classes.create(className));
    if (!clip) throw std::runtime_error("no clip " + className);
    return clip;
  }
  // A finger drawn from `from` by dx in twelve frames, stopped by the stage's
  // edges as a real finger is, and lifted.
  void stroke(int id, platform::Point from, double dx) {
    h.touchDown(id, from.x, from.y);
    double x = from.x;
    for (int i = 1; i <= 12; ++i) {
      x = std::clamp(from.x + dx * i / 12, 0.0, 1024.0);
      h.touchMove(id, x, from.y);
      h.advance(16);
    }
    h.touchUp(id, x, from.y);
  }
  void press(int id, const std::string& path) {
    if (auto c = h.input().centreOf(path)) h.touchDown(id, c->x, c->y);
  }
  // How many times the sound started.
  int count(const std::string& sound) const {
    auto s = h.soundsPlayed();
    return static_cast<int>(std::count(s.begin(), s.end(), sound));
  }
};

// How a finger moves a weapon's selector to where it fires most.
enum class Selector {
  SlideSafeToAuto,  // along the lever from "Safe" to "Auto"
  SlideSafeToSemi,  // the 1911's safety off
  SlideSemiToAuto,  // the Glock's switch on its slide
  SlideSafeToSemiOnSlide,  // the Desert Eagle's safety on its slide
  Tap,              // one tap on the selector
  Turn,             // two steps of the rotary selector, away from the muzzle
};

// A weapon's screen as the carousel reaches it.
struct WeaponScreen {
  int steps;               // carousel steps right from the first weapon
  const char* slot;        // its stage instance
  const char* shotSound;   // what each round fired plays
  const char* handle;      // what a finger drags to rack it
  Selector selector;
  bool twoStageTrigger = false;  // a burst wants the finger drawn back after the first shot
  double rackDx = 0;             // the rack's drag on the stage (0: the handle's whole stroke)
  bool selectorFirst = false;    // the safety locks the slide: off before the rack
};

inline const WeaponScreen kPistol1911{1, "stage_Pistol", "M9Shot", "mc_ChargingHandle", Selector::SlideSafeToSemi,
                                      false, -250, true};
inline const WeaponScreen kGlock23{2, "stage_Glock23", "Glock23_Fire", "mc_ChargingHandle", Selector::SlideSemiToAuto,
                                   false, -250, true};
inline const WeaponScreen kDeagle{5, "stage_Deagle", "Deagle_Fire", "mc_ChargingHandle", Selector::SlideSafeToSemiOnSlide,
                                  false, -250};
inline const WeaponScreen kMP9{7, "stage_MP9", "mp9_Fire", "mc_hitbox_ChargingHandle", Selector::Tap};
inline const WeaponScreen kP90{8, "stage_P90", "P90_Fire", "mc_hitbox_ChargingHandle", Selector::Turn, true};
inline const WeaponScreen kMP5{9, "stage_MP5", "MP5_Fire", "mc_hitbox_ChargingHandle", Selector::SlideSafeToAuto};
inline const WeaponScreen kSMG{10, "stage_SMG", "SMGFire", "mc_ChargingHandle", Selector::SlideSafeToAuto};
inline const WeaponScreen kAUG{13, "stage_AUG", "AUG_Fire", "mc_hitbox_ChargingHandle", Selector::Tap, true};
// The M4 opens wide with its accessory panel beside it (shown where the app has one).
inline const WeaponScreen kM4{11, "stage_M4", "m4_Fire", "mc_hitbox_ChargingHandle", Selector::SlideSafeToAuto};
// The pump shotgun: no magazine; its pump is the handle and the stock holds the shells.
inline const WeaponScreen kShotgun{17, "stage_Shotty", "Shotty_Fire", "shottypump_Action", Selector::Tap};
// The belt-fed guns, one carousel stop with two lengths: no magazine to tap in.
inline const WeaponScreen kM249{14, "stage_m249", "m249_Fire", "mc_hitbox_ChargingHandle", Selector::Tap};
inline const WeaponScreen kM249Short{14, "stage_m249_Short", "m249_Fire", "mc_hitbox_ChargingHandle", Selector::Tap};
// The RPG-7: no magazine or handle; the rocket is swiped out of the backpack.
inline const WeaponScreen kRpg7{19, "stage_RPG7", "rpg7_Fire", "mc_Rocket", Selector::Tap};

// The app on the harness with smoke on, no jams and every magazine kept full
// (the store keys the settings menu writes), drawn as the window draws.
struct Scene : DrawnStage {
  std::unique_ptr<app::App> app;
  const WeaponScreen* screen = nullptr;

  // prepare: further settings, written before the app starts.
  explicit Scene(const std::function<void(platform::SettingsStore&)>& prepare = {}) {
    auto store = h.services().openStore("tarvels");
    for (std::string tag : {"Pistol", "Glock23", "DeagleV2", "MP9", "P90", "MP5", "SMG", "AUG"}) {
      store->setInt("smokeEffects" + tag + "Data", 1);
      store->setInt("simulateJams" + tag + "Data", 2);
      store->setInt("unlimitedAmmo" + tag + "Data", 1);
    }
    if (prepare) prepare(*store);
    store->flush();
    app = std::make_unique<app::App>(h.services());
  }
  ~Scene() {
    untimedDrawingDone();
    app.reset();
  }

  // The set-up is drawn as the window draws it; a scene that times its own
  // drawing stops that first.
  DrawEveryTick setUpDrawn{h, renderer, picture, mapping};
  void untimedDrawingDone() { setUpDrawn.stop(); }

  void toHome() {
    h.advanceTo(2500);
    h.advance(2600);
  }
  // The carousel from home, moved right `steps` times.
  void toSelection(int steps) {
    toHome();
    h.tap("homeSelectTarvel");
    h.advance(2500);
    for (int i = 0; i < steps; ++i) {
      h.tap("selecitonRightArrow");
      h.advance(450);
    }
  }
  // The weapon's screen from the carousel, settled for settleMs.
  void openScreen(const WeaponScreen& w, double settleMs) {
    screen = &w;
    toSelection(w.steps);
    h.tap("selectionWeaponImgAll");
    h.advance(settleMs);
  }
  std::string part(const std::string& name) const { return std::string(screen->slot) + "." + name; }
  weapons::WeaponClip& gun() { return dynamic_cast<weapons::WeaponClip&>(*h.find(screen->slot)); }

  // The weapon's screen from the carousel with a magazine seated, a round
  // chambered by the handle's whole stroke and the selector where it fires most.
  void openWeapon(const WeaponScreen& w) {
    openScreen(w, 1500);
    auto& g = gun();
    for (int i = 0; i < 200 && (g.magazineInGun || g.magazineIsAnimating); ++i) h.advance(16);
    h.tap(part("mc_hitbox_Reload"));
    for (int i = 0; i < 200 && !(g.magazineInGun && !g.magazineIsAnimating); ++i) h.advance(16);
    h.advance(300);
    if (w.selectorFirst) {
      moveSelector();
      h.advance(300);
    }
    double travel = w.rackDx != 0 ? w.rackDx
                                  : g.localToGlobal({g.chargingHandleOpen, 0}).x -
                                        g.localToGlobal({g.chargingHandleClosed, 0}).x;
    auto from = h.input().centreOf(part(w.handle));
    if (!from) throw std::runtime_error(std::string("no handle on ") + w.slot);
    stroke(2, *from, travel);
    h.advance(600);
    if (!w.selectorFirst) moveSelector();
    h.advance(400);
    h.clearRecords();
  }

  // A belt-fed gun's screen as a finger readies it after the start: a shake
  // lifts the box, the belt is drawn up into the tray, a shake shuts the
  // cover, the selector goes to auto and the handle draws the bolt onto the sear.
  void openBeltFed(const WeaponScreen& w, bool shortGun) {
    screen = &w;
    toSelection(w.steps);
    if (shortGun) {
      h.tap("selectionLengthShort");
      h.advance(450);
    }
    h.tap("selectionWeaponImgAll");
    h.advance(2500);
    h.shake();
    h.advance(800);
    auto& g = gun();
    // Taken where it shows above the box, and drawn up past the tray.
    auto belt = h.find(part("mc_MagazineRound"))->getBounds(nullptr);
    platform::Point from{belt.x + belt.w / 2, belt.y + 10};
    h.touchDown(2, from.x, from.y);
    for (int i = 1; i <= 8; ++i) {
      h.touchMove(2, from.x, from.y - belt.h * i / 8);
      h.advance(16);
    }
    h.touchUp(2, from.x, from.y - belt.h);
    h.advance(900);
    h.shake();
    h.advance(900);
    moveSelector();
    h.advance(200);
    h.drag(3, part(w.handle), -370 * std::abs(g.scaleX), 0, 300);
    h.advance(400);
    auto bolt = g.statusFacts().beltFed;
    if (g.bulletCount <= 0 || !bolt || bolt->boltX > bolt->boltOpenX + 50)
      throw std::runtime_error(std::string("the belt-fed gun is not ready on ") + w.slot);
    h.clearRecords();
  }

  // The selector to where the weapon fires most, as a finger moves it.
  void moveSelector() {
    switch (screen->selector) {
      case Selector::SlideSafeToAuto: h.slide(3, part("mc_hitbox_Safe"), part("mc_hitbox_Auto"), 200); break;
      case Selector::SlideSafeToSemi: h.slide(3, part("mc_hitbox_Safe"), part("mc_hitbox_Semi"), 200); break;
      case Selector::SlideSemiToAuto:
        h.slide(3, part("mc_ChargingHandle.mc_hitbox_Semi"), part("mc_ChargingHandle.mc_hitbox_Auto"), 200);
        break;
      case Selector::SlideSafeToSemiOnSlide:
        h.slide(3, part("mc_ChargingHandle.mc_hitbox_Safe"), part("mc_ChargingHandle.mc_hitbox_Semi"), 200);
        break;
      case Selector::Tap: h.tap(part("mc_hitbox_Fire_Selector")); break;
      case Selector::Turn: {
        auto p = *h.input().centreOf(part("mc_hitbox_Fire_Selector"));
        h.touchDown(3, p.x, p.y);
        for (int i = 1; i <= 4; ++i) h.touchMove(3, p.x - 5.5 * i, p.y);
        h.touchUp(3, p.x - 22, p.y);
        break;
      }
    }
  }

  // The trigger pressed at frame pressAt and let go at releaseAt, as a finger
  // does it; a two-stage trigger is drawn back a unit drawBack frames into the press.
  void trigger(int frame, int pressAt, int drawBack, int releaseAt) {
    if (frame == pressAt) {
      auto at = h.input().centreOf(part("mc_hitbox_Trigger"));
      if (!at) return;
      pressedAt = *at;
      h.touchDown(5, at->x, at->y);
    }
    if (screen->twoStageTrigger && frame == pressAt + drawBack) h.touchMove(5, pressedAt.x - 1, pressedAt.y);
    if (frame == releaseAt) h.touchUp(5);
  }
  platform::Point pressedAt;
};

// One run of a scene an iteration: the set-up untimed, then `frames` ticks drawn
// with act(scene, i) before tick i; the shots of the scene's weapon are counted.
inline void measure(benchmark::State& state, const std::function<void(Scene&)>& setUp, int frames,
                    const std::function<void(Scene&, int)>& act = {},
                    const std::function<void(platform::SettingsStore&)>& prepare = {}) {
  for (auto _ : state) {
    state.PauseTiming();
    Scene s(prepare);
    setUp(s);
    s.untimedDrawingDone();
    state.ResumeTiming();
    auto f = s.run(frames, [&](int i) {
      if (act) act(s, i);
    });
    state.PauseTiming();
    f.report(state);
    if (s.screen) state.counters["shots"] = s.count(s.screen->shotSound);
    state.ResumeTiming();
  }
}

// What a user plays on a screen: how it is reached and readied, the touches of
// each measured tick, and the settings written before the app starts.
struct Play {
  std::function<void(Scene&)> setUp;
  std::function<void(Scene&, int)> act;
  std::function<void(platform::SettingsStore&)> prepare;
};

inline void measure(benchmark::State& state, const Play& play, int frames) {
  measure(state, play.setUp, frames, play.act, play.prepare);
}

// The process's resident memory in MB now (/proc/self/statm), 0 where there is none.
inline double residentMB() {
  std::ifstream in("/proc/self/statm");
  double size = 0, resident = 0;
  in >> size >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// A minute of play on a screen, each tick drawn, watching resident memory:
//   rss_open_MB     as the measure starts (the screen open and readied)
//   rss_10s_MB      ten seconds in, rss_end_MB at the end
//   rss_growth_after_10s_MB   from ten seconds in to the end
//   rss_peak_MB     the highest seen in the minute
//   rss_step_MB     the largest rise from one tick to the next
//   cacheMB         the renderer's cache at its fullest
inline void aMinuteOfPlay(benchmark::State& state, const Play& play) {
  constexpr int kFrames = 60 * 60;
  for (auto _ : state) {
    state.PauseTiming();
    Scene s(play.prepare);
    play.setUp(s);
    s.untimedDrawingDone();
    state.ResumeTiming();
    double open = residentMB(), last = open, peak = open, step = 0, at10 = 0;
    Figures f;
    for (int i = 0; i < kFrames; ++i) {
      if (play.act) play.act(s, i);
      tickAndDraw(s.h, s.renderer, s.picture, s.mapping, f);
      double now = residentMB();
      step = std::max(step, now - last);
      peak = std::max(peak, now);
      last = now;
      if (i == 10 * 60) at10 = now;
    }
    state.PauseTiming();
    state.counters["rss_open_MB"] = open;
    state.counters["rss_10s_MB"] = at10;
    state.counters["rss_end_MB"] = last;
    state.counters["rss_growth_after_10s_MB"] = last - at10;
    state.counters["rss_peak_MB"] = peak;
    state.counters["rss_step_MB"] = step;
    state.counters["cacheMB"] = f.cacheMB;
    if (s.screen) state.counters["shots"] = s.count(s.screen->shotSound);
    state.ResumeTiming();
  }
}

// Three seconds of fire on a weapon's screen: the trigger held throughout.
inline Play heldPlay(const WeaponScreen& w) {
  return {[&w](Scene& s) { s.openWeapon(w); }, [](Scene& s, int i) { s.trigger(i, 0, 18, -1); }, {}};
}
inline void heldBurst(benchmark::State& state, const WeaponScreen& w) { measure(state, heldPlay(w), 180); }

// Three seconds of bursts: three quarters of a second held, a quarter off.
inline void bursts(benchmark::State& state, const WeaponScreen& w) {
  measure(state, [&](Scene& s) { s.openWeapon(w); }, 180,
          [](Scene& s, int i) { s.trigger(i % 60, 0, 18, 45); });
}

// The M134, the busiest screen: the belt swiped in and the safety off on the
// wide opening, then three seconds of the trigger held from the spin-up on,
// with smoke and overheating on: a round a frame, each with its case and link,
// the muzzle puffs, and the glow and gauge rising.
inline Play m134Play() {
  return {
      [](Scene& s) {
        static const WeaponScreen m134{18, "stage_m134", "m134_Spin_Fire", "mc_hitbox_Track", Selector::Tap};
        s.openScreen(m134, 1500);
        s.h.drag(2, s.part("mc_hitbox_Track"), 0, -40, 200);
        s.h.advance(1000);
        s.h.tap(s.part("mc_hitbox_Safety"));
        s.h.advance(400);
        s.h.clearRecords();
      },
      [](Scene& s, int i) { s.trigger(i, 0, 0, -1); },
      [](platform::SettingsStore& store) {
        store.setInt("smokeEffectsM134Data", 1);
        store.setInt("simulateOverheatM134Data", 1);
      }};
}
inline void m134HeldBurst(benchmark::State& state) { measure(state, m134Play(), 180); }

}  // namespace tarvels::bench
