// Real screens, driven by touches as a user gives them (the harness's input on
// the virtual clock) and drawn every tick as the desktop window draws them
// (1024 x 600, the window's mapping). Each run reports per frame:
//   draw_ms / draw_p95_ms    the renderer's time for the window's picture
//   draw_cpu_ms / _p95_ms    the same in this thread's CPU time
//   logic_us / logic_p95_us  the tick itself (timers, enter-frame, clips, tweens)
//   composed_share           the share of the window's pixels composed again
// The desktop-paced run plays the Glock's bursts in real time as the window's
// loop does and reports the frames a second and the real gaps between shots.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <numeric>
#include <cmath>
#include <thread>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "desktop/frame_pacer.hpp"
#include "platform/harness/harness.hpp"
#include "platform/sound/voice_mixer.hpp"
#include "render/renderer.hpp"

namespace {

using namespace tarvels;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

// This thread's CPU time in microseconds: on a loaded machine the wall time of
// a frame also holds the time other processes had the core.
double threadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct Figures {
  std::vector<double> draw, drawCpu, logic;  // microseconds
  double rasterised = 0, resampled = 0, nearest = 0, direct = 0, composedShare = 0, cacheMB = 0;  // per frame
  void report(benchmark::State& state) const {
    auto mean = [](std::vector<double> v) { return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / v.size(); };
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
    double n = std::max<std::size_t>(1, draw.size());
    state.counters["rasterised"] = rasterised / n;
    state.counters["resampled"] = resampled / n;
    state.counters["nearest"] = nearest / n;
    state.counters["direct"] = direct / n;
    state.counters["composed_share"] = composedShare / n;
    state.counters["cacheMB"] = cacheMB;
  }
};

// The app on the harness with smoke on and no jams; the 1911's ammunition is unlimited.
struct Scene {
  platform::Harness h;
  std::unique_ptr<app::App> app;
  render::Renderer renderer{[] {
    render::RenderOptions o;
    o.skipUnchanged = true;  // as the window draws
    return o;
  }()};
  render::Surface picture{1024, 600};
  render::ScreenMapping mapping{1024, 600};

  Scene() {
    auto store = h.services().openStore("tarvels");
    for (std::string tag : {"Pistol", "Glock23"}) {
      store->setInt("smokeEffects" + tag + "Data", 1);
      store->setInt("simulateJams" + tag + "Data", 2);
    }
    store->setInt("unlimitedAmmoPistolData", 1);
    store->flush();
    app = std::make_unique<app::App>(h.services());
  }
  ~Scene() { app.reset(); }

  std::string label() { return app->document().currentFrameLabel(); }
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
  // The weapon's screen with a magazine seated, the selector moved and a round chambered.
  void openWeapon(int steps, const std::string& slot, const std::string& selectorFrom, const std::string& selectorTo) {
    toSelection(steps);
    h.tap("selectionWeaponImgAll");
    h.advance(1500);
    h.tap(slot + ".mc_hitbox_Reload");
    h.advance(500);
    h.slide(1, slot + "." + selectorFrom, slot + "." + selectorTo, 200);
    h.advance(300);
    h.drag(2, slot + ".mc_ChargingHandle", -250, 0, 300);
    h.advance(400);
    h.clearRecords();
  }
  // Runs `frames` ticks, drawing each; act(i) before tick i gives the touches.
  Figures run(int frames, const std::function<void(int)>& act = {}) {
    Figures f;
    for (int i = 0; i < frames; ++i) {
      if (act) act(i);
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
      f.composedShare += static_cast<double>(st.damage.width()) * st.damage.height() / (picture.width() * picture.height());
      f.cacheMB = std::max(f.cacheMB, st.cacheBytes / 1048576.0);
    }
    return f;
  }
  void press(int id, const std::string& path) {
    auto c = h.input().centreOf(path);
    if (c) h.touchDown(id, c->x, c->y);
  }
  int count(const std::string& sound) {
    auto s = h.soundsPlayed();
    return static_cast<int>(std::count(s.begin(), s.end(), sound));
  }
};

constexpr int kPistol = 1, kGlock = 2;  // carousel steps from the first weapon

void glockOnAuto(Scene& s) {
  s.openWeapon(kGlock, "stage_Glock23", "mc_ChargingHandle.mc_hitbox_Semi", "mc_ChargingHandle.mc_hitbox_Auto");
}

// One run of a scene an iteration: the set-up untimed, then `frames` ticks drawn
// with act(scene, i) before tick i; shotSound, when given, is counted.
void measure(benchmark::State& state, const std::function<void(Scene&)>& setUp, int frames,
             const std::function<void(Scene&, int)>& act = {}, const std::string& shotSound = {}) {
  for (auto _ : state) {
    state.PauseTiming();
    Scene s;
    setUp(s);
    state.ResumeTiming();
    auto f = s.run(frames, [&](int i) {
      if (act) act(s, i);
    });
    state.PauseTiming();
    f.report(state);
    if (!shotSound.empty()) state.counters["shots"] = s.count(shotSound);
    state.ResumeTiming();
  }
}

void BM_Glock23AutoWithSmoke(benchmark::State& state) {
  // Bursts of half a second with a quarter second between.
  measure(state, glockOnAuto, 180, [](Scene& s, int i) {
    if (i % 45 == 0) s.press(5, "stage_Glock23.mc_hitbox_Trigger");
    if (i % 45 == 30) s.h.touchUp(5);
  }, "Glock23_Fire");
}
BENCHMARK(BM_Glock23AutoWithSmoke)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void pistolOnSemi(Scene& s) { s.openWeapon(kPistol, "stage_Pistol", "mc_hitbox_Safe", "mc_hitbox_Semi"); }

void BM_1911FiveShotsASecondWithSmoke(benchmark::State& state) {
  measure(state, pistolOnSemi, 180, [](Scene& s, int i) {
    if (i % 12 == 0) s.press(5, "stage_Pistol.mc_hitbox_Trigger");
    if (i % 12 == 4) s.h.touchUp(5);
  }, "M9Shot");
}
BENCHMARK(BM_1911FiveShotsASecondWithSmoke)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_HomeEntrance(benchmark::State& state) {
  measure(state, [](Scene& s) { s.h.advanceTo(2400); }, 180);
}
BENCHMARK(BM_HomeEntrance)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The home screen at rest: its hero drifts, its banner changes every 3 s.
void BM_IdleHome(benchmark::State& state) {
  measure(state, [](Scene& s) { s.toHome(); }, 600);
}
BENCHMARK(BM_IdleHome)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_CarouselSliding(benchmark::State& state) {
  measure(state, [](Scene& s) { s.toSelection(0); }, 180, [](Scene& s, int i) {
    if (i % 30 == 0) s.h.tap("selecitonRightArrow");
  });
}
BENCHMARK(BM_CarouselSliding)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_IdleWeaponScreen(benchmark::State& state) {
  measure(state, [](Scene& s) {
    pistolOnSemi(s);
    s.h.advance(1000);
  }, 120);
}
BENCHMARK(BM_IdleWeaponScreen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Logic a tick (timers, enter-frame, clips, tweens) on the Glock held on
// automatic with its magazine kept full for the whole span: with every tick
// drawn as the window draws (between:1), with nothing between the ticks
// (between:0), and with the caches flushed between ticks and nothing drawn
// (between:2). A tick after a frame runs on cold caches: what it costs there
// is what it reads of the display tree and the tweens, not what it computes.
void BM_GlockHeldLogicTick(benchmark::State& state) {
  const auto between = state.range(0);
  std::vector<char> flush(between == 2 ? 32 << 20 : 0);
  for (auto _ : state) {
    state.PauseTiming();
    Scene s;
    s.app->document().mySharedObject->setInt("unlimitedAmmoGlock23Data", 1);
    glockOnAuto(s);
    s.press(5, "stage_Glock23.mc_hitbox_Trigger");
    Figures f;
    std::vector<double> cpu;
    for (int i = 0; i < 240; ++i) {
      auto t0 = Clock::now();
      double cpu0 = threadMicros();
      s.h.advanceFrames(1);
      f.logic.push_back(since(t0));
      cpu.push_back(threadMicros() - cpu0);
      if (between == 1) s.renderer.render(s.h.stage(), s.picture, s.mapping);
      for (std::size_t j = 0; j < flush.size(); j += 64) ++flush[j];
      benchmark::DoNotOptimize(flush.data());
    }
    s.h.touchUp(5);
    f.report(state);
    for (const char* unused : {"frames", "draw_ms", "draw_p95_ms", "draw_cpu_ms", "draw_cpu_p95_ms", "rasterised",
                               "resampled", "nearest", "direct", "composed_share", "cacheMB"})
      state.counters.erase(unused);
    state.counters["logic_cpu_us"] = std::accumulate(cpu.begin(), cpu.end(), 0.0) / static_cast<double>(cpu.size());
    state.counters["shots"] = s.count("Glock23_Fire");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GlockHeldLogicTick)->ArgName("between")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The Glock's bursts paced by the real clock as the desktop window paces them:
// the frames a second it holds and the real time between the shots of a burst.
// What the ear hears goes through the desktop's mixer on a device that mixes a
// 512-frame block ahead of real time (gap_*_ms); tick_gap_*_ms are the real
// times of the ticks that started the shots.
void BM_Glock23AutoDesktopPaced(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Scene s;
    glockOnAuto(s);
    auto& clock = s.h.runtime().clock;
    desktop::FramePacer pacer(clock.now());
    platform::VoiceMixer mixer;
    std::vector<std::int16_t> block(512);
    auto click = std::make_shared<const platform::Samples>(1, 1);
    std::vector<double> tickTimes, heardTimes;  // real ms
    std::size_t heard = 0;
    int frames = 0;
    auto start = Clock::now();
    state.ResumeTiming();
    double lastPress = -1e9;
    bool down = false;
    for (;;) {
      double real = since(start) / 1000;
      if (real > 3250) break;
      // The screen shown for 0.75 s before the first press, as it is before a
      // finger can reach the trigger; then half a second on, a quarter off.
      double phase = std::fmod(real, 750.0);
      if (!down && real >= 750 && phase < 500 && real - lastPress > 700) {
        s.press(5, "stage_Glock23.mc_hitbox_Trigger");
        down = true;
        lastPress = real;
      } else if (down && phase >= 500) {
        s.h.touchUp(5);
        down = false;
      }
      auto ticks = clock.ticks();
      auto target = pacer.target(clock, platform::millisToMicros(real));
      clock.advanceTo(target);
      if (clock.ticks() != ticks) {
        s.renderer.render(s.h.stage(), s.picture, s.mapping);
        ++frames;
      }
      const auto& e = s.h.audio().entries();
      for (; heard < e.size(); ++heard) {
        if (e[heard].kind != platform::RecorderBackend::Entry::Kind::Start || e[heard].name != "Glock23_Fire")
          continue;
        double now = since(start) / 1000;
        tickTimes.push_back(now);
        while (mixer.framesMixed() < static_cast<std::int64_t>(now * 48) + 512) mixer.mix(block.data(), block.size());
        platform::VoiceStart v;
        v.samples = click;
        v.at = e[heard].at;
        heardTimes.push_back(static_cast<double>(mixer.startFrameOf(mixer.start(v))) / 48);
      }
      auto wait = clock.nextTick() - target;
      if (wait > 1000) std::this_thread::sleep_for(std::chrono::microseconds(wait));
    }
    state.PauseTiming();
    double elapsed = since(start) / 1e6;
    state.counters["fps"] = frames / elapsed;
    // Gaps within a burst (a longer one parts bursts), the first of a burst
    // apart: it starts from the touch.
    auto gaps = [&](const std::vector<double>& times, const std::string& name) {
      double lo = 1e9, hi = 0, firstLo = 1e9, firstHi = 0;
      for (std::size_t i = 1; i < times.size(); ++i) {
        double g = times[i] - times[i - 1];
        if (g > 200) continue;
        bool first = i == 1 || times[i - 1] - times[i - 2] > 200;
        (first ? firstLo : lo) = std::min(first ? firstLo : lo, g);
        (first ? firstHi : hi) = std::max(first ? firstHi : hi, g);
      }
      state.counters[name + "min_ms"] = hi > 0 ? lo : 0;
      state.counters[name + "max_ms"] = hi;
      state.counters["first_" + name + "min_ms"] = firstHi > 0 ? firstLo : 0;
      state.counters["first_" + name + "max_ms"] = firstHi;
    };
    gaps(heardTimes, "gap_");
    gaps(tickTimes, "tick_gap_");
    state.counters["shots"] = static_cast<double>(tickTimes.size());
    state.counters["mixer_anchors"] = static_cast<double>(mixer.anchors());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Glock23AutoDesktopPaced)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

}  // namespace

BENCHMARK_MAIN();
