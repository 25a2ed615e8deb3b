// The busiest real screens and the ones a user sees on the way to them (see
// screen_scene.hpp for what each run reports). The desktop-paced run plays the
// Glock's bursts in real time as the window's loop does and reports the frames
// a second and the real gaps between shots.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numeric>
#include <thread>
#include <vector>

#include "desktop/frame_pacer.hpp"
#include "platform/sound/voice_mixer.hpp"
#include "screen_scene.hpp"
#include "tutorials/tutorial_loader.hpp"
#include "weapons/core/game_reports.hpp"
#include "weapons/families/register_weapon_families.hpp"

namespace {

using namespace tarvels;
using namespace tarvels::bench;

void BM_Glock23HeldAutoWithSmoke(benchmark::State& state) { heldBurst(state, kGlock23); }
BENCHMARK(BM_Glock23HeldAutoWithSmoke)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The MP5 with every accessory fitted, its light on, in bursts; its optic taken
// off and fitted again, so a swatch board slides back and out during the fire.
Play mp5FittedPlay() {
  static const WeaponScreen suppressed = [] {
    WeaponScreen w = kMP5;
    w.shotSound = "MP5_Fire_Suppressed";
    return w;
  }();
  return {
      [](Scene& s) {
        s.openWeapon(suppressed);
        s.h.tap("stage_MP5.acc_Flashlight.acc_Flashlight01_All.hitbox_Light_Switch");
      },
      [](Scene& s, int i) {
        s.trigger(i % 60, 0, 18, 45);
        if (i == 10 || i == 80) s.h.tap("acc_MP5_Menu_All.acc_Btn_Optic");
      },
      [](platform::SettingsStore& st) {
        for (const char* k : {"forendEquipedMP5Data", "suppressorEquipedMP5Data", "light01EquipedMP5Data",
                              "opticEquipedMP5Data", "gripEquipedMP5Data"})
          st.setInt(k, 2);
        st.setInt("opticColorEquipedMP5Data", 4);
      }};
}
void BM_MP5FullyFittedBurstsWithABoardSliding(benchmark::State& state) { measure(state, mp5FittedPlay(), 180); }
BENCHMARK(BM_MP5FullyFittedBurstsWithABoardSliding)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The AUG with its suppressor, light, optic, grip and sights fitted by its
// panel, the light on, in fire for the whole span with the trigger held.
void BM_AUGFullyFittedHeldBurstLightOn(benchmark::State& state) {
  static const WeaponScreen suppressed = [] {
    WeaponScreen w = kAUG;
    w.shotSound = "AUG_Fire_Suppressed";
    return w;
  }();
  measure(
      state,
      [](Scene& s) {
        s.openWeapon(suppressed);
        s.h.tap("stage_AUG.acc_Flashlight01_All.hitbox_Light_Switch");
      },
      180, [](Scene& s, int i) { s.trigger(i, 0, 18, -1); },
      [](platform::SettingsStore& st) {
        for (const char* k : {"suppressorEquipedAUGData", "light01EquipedAUGData", "opticEquipedAUGData",
                              "gripEquipedAUGData", "buisEquipedAUGData"})
          st.setInt(k, 2);
        st.setInt("unlimitedAmmoAUGData", 1);
      });
}
BENCHMARK(BM_AUGFullyFittedHeldBurstLightOn)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The M4's screen as it opens, wide with its panel shown, in fire for the
// whole span: the trigger held, smoke on, the magazine kept full.
Play m4Play() {
  return {
      [](Scene& s) { s.openWeapon(kM4); }, [](Scene& s, int i) { s.trigger(i, 0, 18, -1); },
      [](platform::SettingsStore& st) {
        st.setInt("smokeEffectsM4V2Data", 1);
        st.setInt("simulateJamsM4V2Data", 2);
        st.setInt("unlimitedAmmoM4V2Data", 1);
        st.setInt("accMenuActiveM4V2Data", 2);
      }};
}
void BM_M4HeldAutoWithThePanelShown(benchmark::State& state) { measure(state, m4Play(), 180); }
BENCHMARK(BM_M4HeldAutoWithThePanelShown)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The shotgun's busiest screen: with the stock open the tube never empties, so
// every second a shot with its flash and smoke, then the pump worked back and
// forward by a finger, throwing the fired shell out while the next one rises.
Play shotgunPlay() {
  return {
      [](Scene& s) {
        s.openScreen(kShotgun, 2500);
        s.moveSelector();
        s.h.advance(300);
        s.h.clearRecords();
      },
      [](Scene& s, int i) {
        const int f = i % 60;
        if (f == 0) s.press(5, s.part("hitzone_Trigger"));
        if (f == 6) s.h.touchUp(5);
        // The pump back and forward along its travel, a frame a step.
        static platform::Point from;
        if (f == 12) {
          from = *s.h.input().centreOf(s.part("shottypump_Action"));
          s.h.touchDown(6, from.x, from.y);
        }
        if (f > 12 && f <= 24) s.h.touchMove(6, from.x - 28.0 * (f - 12), from.y);
        if (f > 24 && f <= 36) s.h.touchMove(6, from.x - 28.0 * (36 - f), from.y);
        if (f == 37) s.h.touchUp(6);
      },
      [](platform::SettingsStore& st) {
        st.setInt("smokeEffectsShottyData", 1);
        st.setInt("unlimitedAmmoShottyData", 1);
      }};
}
void BM_ShotgunFiredAndPumpedWithSmoke(benchmark::State& state) { measure(state, shotgunPlay(), 180); }
BENCHMARK(BM_ShotgunFiredAndPumpedWithSmoke)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The belt-fed guns held for three seconds on their screens, the belt never
// ending: smoke, the heat gauge turning with the heat, a link and a case
// dropping at every stroke, the barrel's heat smoke once it is hot; the short
// one with its light on.
Play beltFedPlay(const WeaponScreen& w, bool shortGun) {
  return {
      [&w, shortGun](Scene& s) {
        s.openBeltFed(w, shortGun);
        if (shortGun) s.h.tap(s.part("hitbox_Laser"));
        s.h.clearRecords();
      },
      [](Scene& s, int i) { s.trigger(i, 0, 18, -1); },
      [shortGun](platform::SettingsStore& st) {
        std::string tag = shortGun ? "M249Short" : "M249";
        st.setInt("smokeEffects" + tag + "Data", 1);
        st.setInt("simulateJams" + tag + "Data", 2);
        st.setInt("unlimitedAmmo" + tag + "Data", 1);
      }};
}
void beltFedBurst(benchmark::State& state, const WeaponScreen& w, bool shortGun) {
  measure(state, beltFedPlay(w, shortGun), 180);
}
void BM_M249HeldBurstWithSmokeGaugeAndLinks(benchmark::State& state) { beltFedBurst(state, kM249, false); }
BENCHMARK(BM_M249HeldBurstWithSmokeGaugeAndLinks)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
void BM_M249ShortHeldBurstLightOn(benchmark::State& state) { beltFedBurst(state, kM249Short, true); }
BENCHMARK(BM_M249ShortHeldBurstLightOn)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
// The RPG-7's shot with both puffs: the rocket flies out of the muzzle with the
// front blast, the rear blast follows a tenth of a second later, the recoil and
// the torch; then the next rocket and charge rise from the backpack. Auto
// reload assembles and loads the rocket swiped up; the hammer is swiped down
// and the safety taken off by touches.
void BM_Rpg7ShotWithBothPuffs(benchmark::State& state) {
  measure(
      state,
      [](Scene& s) {
        s.openScreen(kRpg7, 1600);
        s.h.drag(1, s.part("mc_Rocket"), 0, -40, 200);
        s.h.advance(3000);
        s.h.drag(1, s.part("hitbox_Hammer"), 0, 30, 150);
        s.h.advance(200);
        s.h.tap(s.part("hitbox_Safety"));
        s.h.advance(300);
        if (!s.gun().isCocked) throw std::runtime_error("the RPG-7 is not cocked");
        s.h.clearRecords();
      },
      180,
      [](Scene& s, int i) {
        if (i == 0) s.press(5, s.part("hitbox_Trigger"));
        if (i == 6) s.h.touchUp(5);
      },
      [](platform::SettingsStore& st) {
        st.setInt("smokeEffectsRPG7Data", 1);
        st.setInt("autoReloadRPG7Data", 1);
        st.setInt("accMenuActiveRPG7Data", 1);
      });
}
BENCHMARK(BM_Rpg7ShotWithBothPuffs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_Glock23AutoWithSmoke(benchmark::State& state) {
  // Bursts of half a second with a quarter second between.
  measure(state, [](Scene& s) { s.openWeapon(kGlock23); }, 180,
          [](Scene& s, int i) { s.trigger(i % 45, 0, 0, 30); });
}
BENCHMARK(BM_Glock23AutoWithSmoke)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_1911FiveShotsASecondWithSmoke(benchmark::State& state) {
  measure(state, [](Scene& s) { s.openWeapon(kPistol1911); }, 180,
          [](Scene& s, int i) { s.trigger(i % 12, 0, 0, 4); });
}
BENCHMARK(BM_1911FiveShotsASecondWithSmoke)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_M134HeldBurstWithCasesLinksSmokeAndGauge(benchmark::State& state) { m134HeldBurst(state); }
BENCHMARK(BM_M134HeldBurstWithCasesLinksSmokeAndGauge)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// A minute of fire on each busy screen with smoke, memory watched (see
// aMinuteOfPlay): the arg picks the screen, named in the label.
void BM_AMinuteOfFireMemory(benchmark::State& state) {
  struct Named {
    const char* name;
    Play play;
  };
  const std::vector<Named> screens = {
      {"shotgun fired and pumped", shotgunPlay()},
      {"Glock 23 held auto", heldPlay(kGlock23)},
      {"1911 five shots a second", {[](Scene& s) { s.openWeapon(kPistol1911); },
                                    [](Scene& s, int i) { s.trigger(i % 12, 0, 0, 4); }, {}}},
      {"MP5 fully fitted, bursts", mp5FittedPlay()},
      {"MP9 held", heldPlay(kMP9)},
      {"P90 held", heldPlay(kP90)},
      {"SMG held", heldPlay(kSMG)},
      {"AUG held", heldPlay(kAUG)},
      {"M4 held, panel shown", m4Play()},
      {"M249 held", beltFedPlay(kM249, false)},
      {"short M249 held, light on", beltFedPlay(kM249Short, true)},
      {"M134 held", m134Play()},
  };
  const auto& which = screens.at(static_cast<std::size_t>(state.range(0)));
  state.SetLabel(which.name);
  aMinuteOfPlay(state, which.play);
}
BENCHMARK(BM_AMinuteOfFireMemory)->DenseRange(0, 11)->Unit(benchmark::kMillisecond)->Iterations(1);

// The Desert Eagle's screen with an easy shoot/don't-shoot game chosen, every
// draw `r` (0.5: danger cards after 3.5 s; 0.9: peaceful ones after 2.3 s).
void startEasyGame(Scene& s, double r) {
  s.openWeapon(kDeagle);
  s.h.runtime().random.setSource([r] { return r; });
  s.h.tap("FoF_Game_All.FoF_Main_Controls.FoF_Btn_Play_All");
  s.h.advance(600);
  s.h.tap("FoF_Game_All.FoF_Screen_Difficulty.FoF_Btn_Easy_All");
}

// The Desert Eagle through a whole easy shoot/don't-shoot game: ten danger cards
// coming in, each shot at as a player shoots (a round every 0.4 s), and going
// out with their damage, to the results.
void BM_DeagleGameCardShot(benchmark::State& state) {
  measure(
      state, [](Scene& s) { startEasyGame(s, 0.5); }, (2000 + 10 * 3300) * 60 / 1000,
      [](Scene& s, int i) { s.trigger(i % 24, 0, 0, 6); });
}
BENCHMARK(BM_DeagleGameCardShot)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The end of a ten-card game: the results card and the bonus cards coming out.
void BM_DeagleGameResultParade(benchmark::State& state) {
  measure(
      state,
      [](Scene& s) {
        startEasyGame(s, 0.9);  // peaceful cards: a perfect run
        // The run drawn as the window draws for its last card; the measure
        // starts 0.2 s before that card's window closes.
        s.h.advance(2000 + 9 * 3300);
        s.run(3100 / (1000.0 / 60));
      },
      240);
}
BENCHMARK(BM_DeagleGameResultParade)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The crossbow's balloon game at its 30 frames a second: switched on, the bow
// handed over, and an arrow every third of a second at the swinging tyre (in-game
// auto reload on), each flight tick running the tyre's pixel-exact overlap test.
void BM_CrossbowBalloonsInFlight(benchmark::State& state) {
  measure(
      state,
      [](Scene& s) {
        s.h.services().pixelsOverlap = [r = std::make_shared<render::Renderer>(render::overlapOptions())](
                                           const platform::DisplayObject& a, const platform::DisplayObject& b,
                                           int threshold) { return r->pixelsOverlap(a, b, threshold); };
        static const WeaponScreen crossbow{16, "stage_Crossbow", "crossbow_Fire", "mc_Top_View.mc_Bow", Selector::Tap};
        s.openScreen(crossbow, 1500);
        s.h.tap("qdGame");
        s.gun().switchToGameView();
        s.h.advance(1100);
        s.h.clearRecords();
      },
      90,
      [](Scene& s, int i) {
        if (i % 10 == 0) s.h.tap("crossbow_Game_All.mc_Fire_Btn");
      },
      [](platform::SettingsStore& st) { st.setInt("crossBowGameAutoReloadData", 2); });
}
BENCHMARK(BM_CrossbowBalloonsInFlight)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The steady-shot target over the M700, armed, its dot chasing a device that
// drifts a little every frame (a comparison and a dot tween per reading).
void BM_SteadyShotOverTheM700(benchmark::State& state) {
  measure(
      state,
      [](Scene& s) {
        static const WeaponScreen m700{15, "stage_M700", "m700_Fire", "mc_ChargingHandle", Selector::Tap};
        s.openScreen(m700, 1500);
        if (auto* game = dynamic_cast<weapons::SteadyShotGame*>(s.h.find("steadyShot_All").get()))
          game->speedUpHYBGameAccelRate();
        s.h.clearRecords();
      },
      180, [](Scene& s, int i) {
        s.h.tilt(0.02 * std::sin(i * 0.2), 0.02 * std::cos(i * 0.3), 1 + 0.01 * std::sin(i * 0.5));
      });
}
BENCHMARK(BM_SteadyShotOverTheM700)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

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

// The busiest handgun demonstration: the revolver firing double action over
// and over (its last step repeats its frames 55 to 90), at the tutorial
// screen's 30 frames a second.
void BM_TutorialRevolverFiring(benchmark::State& state) {
  measure(state, [](Scene& s) {
    s.toSelection(6);
    s.h.tap("viewTutorial");
    s.h.advance(1600);
    for (int i = 0; i < 8; ++i) s.h.tap("tutorialRightArrow");
    s.h.advance(3000);
  }, 180);
}
BENCHMARK(BM_TutorialRevolverFiring)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The busiest steps of the other sets, each from its step's first frame: the
// M134's barrels spinning under the flash, the shotgun's stock turning, the
// AUG launcher's grenade sliding in (selection index, steps tapped on).
void BM_TutorialBusiestSteps(benchmark::State& state) {
  static constexpr int kSteps[][2] = {{18, 2}, {17, 10}, {13, 9}};
  const auto& [selection, taps] = kSteps[state.range(0)];
  measure(state, [selection, taps](Scene& s) {
    s.toSelection(selection);
    s.h.tap("viewTutorial");
    s.h.advance(1600);
    for (int i = 0; i < taps; ++i) s.h.tap("tutorialRightArrow");
  }, 180);
}
BENCHMARK(BM_TutorialBusiestSteps)->ArgName("m134_shotgun_launcher")->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// What the demonstration sets add to the start: reading, checking and
// registering every set once the drawings and weapon classes are in.
void BM_TutorialLoad(benchmark::State& state) {
  platform::Harness h;
  weapons::registerWeaponFamilies(h.runtime().classes);
  for (auto _ : state) {
    state.PauseTiming();
    platform::Runtime rt;
    rt.symbols = h.runtime().symbols;
    weapons::registerWeaponFamilies(rt.classes);
    state.ResumeTiming();
    auto r = tutorials::loadTutorialFolder(std::filesystem::path(TARVELS_ASSET_DIR) / "tutorials", rt);
    if (!r.ok()) state.SkipWithError(r.errors.front().c_str());
  }
}
BENCHMARK(BM_TutorialLoad)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void BM_IdleWeaponScreen(benchmark::State& state) {
  measure(state, [](Scene& s) {
    s.openWeapon(kPistol1911);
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
    s.openWeapon(kGlock23);
    s.untimedDrawingDone();
    Figures f;
    std::vector<double> cpu;
    for (int i = 0; i < 240; ++i) {
      s.trigger(i, 0, 0, -1);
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
                               "resampled", "nearest", "direct", "composed_share", "cacheMB", "draw_cpu_max_ms",
                               "over_16ms", "over_16ms_after_1s"})
      state.counters.erase(unused);
    state.counters["logic_cpu_us"] = std::accumulate(cpu.begin(), cpu.end(), 0.0) / static_cast<double>(cpu.size());
    state.counters["shots"] = s.count(kGlock23.shotSound);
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
    s.openWeapon(kGlock23);
    s.untimedDrawingDone();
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
        s.press(5, s.part("mc_hitbox_Trigger"));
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
