// The demonstrations as a user meets them: the browser opened from the
// carousel, its steps played on the virtual clock at the tutorial screen's
// 30 frames a second.
#include <gtest/gtest.h>

#include "platform/device/recording_torch.hpp"
#include "platform/sound/recorder_backend.hpp"
#include "tests/app/app_fixture.hpp"
#include "tutorials/tutorial_step_clip.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/revolvers/revolver_all.hpp"

namespace tarvels::app::testing {
namespace {

using platform::MovieClip;
using tutorials::TutorialStepClip;

constexpr int kDerringer = 1, kM9 = 4, kRevolver = 7;  // carousel positions
const char* const kM9Labels[] = {"01", "02", "02b", "02c", "03", "04", "05", "06", "06b"};

class Tutorials : public AppTest {
 protected:
  // The browser opened for the weapon at carousel position pos, still in its intro.
  void open(int pos) {
    toSelection([pos](platform::SettingsStore& s) { s.setInt("lastGunSelected", pos); });
    h->tap("viewTutorial");
    h->advance(600);
    ASSERT_EQ(label(), "tutorials");
  }
  std::shared_ptr<TutorialStepClip> step() {
    return std::dynamic_pointer_cast<TutorialStepClip>(tut().tutorialVisualAll->getChildByName("induvidualMovies"));
  }
  // The step shown, moved on to frame n (of this pass or the next).
  void toFrame(int n) {
    auto s = step();
    for (int i = 0; i < 100000 && s->currentFrame() != n; ++i) h->advance(1);
    ASSERT_EQ(s->currentFrame(), n);
  }
  void next(int times = 1) {
    for (int i = 0; i < times; ++i) h->tap("tutorialRightArrow");
  }
  std::shared_ptr<platform::DisplayObject> part(const std::string& path) {
    return step()->puppet->findByPath(path);
  }
  int symbol(int n) {
    auto s = std::dynamic_pointer_cast<MovieClip>(step()->row->getChildByName("warningSymbol0" + std::to_string(n)));
    return s ? s->currentFrame() : 0;
  }
  std::size_t soundsStarted() { return h->audio().entriesOf(platform::RecorderBackend::Entry::Kind::Start).size(); }
};

TEST_F(Tutorials, TheM9SetHoldsItsStepsInOrderWithTheirTexts) {
  open(kM9);
  auto& set = *tut().tutorialVisualAll;
  ASSERT_EQ(set.totalFrames(), 9);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(kM9Labels[i]);
    ASSERT_TRUE(step());
    EXPECT_EQ(step()->step().label, kM9Labels[i]);
    EXPECT_EQ(tut().tutorialDescriptionAll->currentFrameLabel(), kM9Labels[i]) << "the text stands at the same frame";
    EXPECT_EQ(step()->puppet->name, "tarvel_pistol_01");
    next();
  }
}

// Frame 1 poses again at every pass: the safety is back at 0 with its symbol
// off before the turn replays at frame 40.
TEST_F(Tutorials, EveryPassPosesTheStepAgain) {
  open(kM9);
  h->advance(1500);
  auto safety = [&] { return part("mc_ChargingHandle.mc_FireSelector")->rotation(); };
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    toFrame(39);
    EXPECT_DOUBLE_EQ(safety(), 0);
    EXPECT_EQ(symbol(1), 1);
    toFrame(50);
    EXPECT_DOUBLE_EQ(safety(), -55);
    EXPECT_EQ(symbol(1), 2);
    EXPECT_EQ(symbol(4), 1) << "a symbol the step does not set keeps the frame it is drawn in";
    toFrame(1);
    EXPECT_DOUBLE_EQ(safety(), 0);
    EXPECT_EQ(symbol(1), 1);
  }
}

// No handgun step shows a jam, so every step's JAM icon reads clear, as the
// screen shows it; the Kimber's puppet shows no light, as its screen opens.
TEST_F(Tutorials, TheJamIconReadsClearInEveryHandgunStep) {
  for (int pos = 2; pos <= 6; ++pos) {
    SCOPED_TRACE("carousel position " + std::to_string(pos));
    restart();
    open(pos);
    h->advance(1500);
    auto& set = *tut().tutorialVisualAll;
    for (int i = 1; i <= set.totalFrames(); ++i) {
      ASSERT_TRUE(step());
      SCOPED_TRACE(step()->step().label);
      MovieClip* jam = nullptr;
      for (int n = 1; n <= 6; ++n)
        if (auto icon = std::dynamic_pointer_cast<MovieClip>(step()->row->getChildByName("warningSymbol0" + std::to_string(n))))
          if (auto caption = std::dynamic_pointer_cast<platform::TextField>(icon->getChildByName("caption"));
              caption && caption->text() == "JAM")
            jam = icon.get();
      ASSERT_TRUE(jam) << "the row shows a JAM icon";
      for (int f : {2, step()->totalFrames()}) {
        toFrame(f);
        EXPECT_EQ(jam->currentFrameLabel(), "ready") << "frame " << f;
        if (auto light = step()->puppet->findByPath("acc_Flashlight01_All"); light && pos == 5) {
          EXPECT_FALSE(light->visible) << "the Kimber's light at frame " << f;
        }
      }
      if (i < set.totalFrames()) next();
    }
  }
}

// The derringer's barrels tipped open stay whole on the stage, clear of the Back button.
TEST_F(Tutorials, TheDerringerBarrelsStayOnTheStageInEveryStep) {
  open(kDerringer);
  h->advance(1500);
  const auto stage = platform::Rect::of(0, 0, h->stage().stageWidth, h->stage().stageHeight);
  const auto back = h->find("tutorialBack")->getBounds(nullptr);
  auto& set = *tut().tutorialVisualAll;
  for (int i = 1; i <= set.totalFrames(); ++i) {
    ASSERT_TRUE(step());
    SCOPED_TRACE(step()->step().label);
    for (int f = 2; f <= step()->totalFrames(); f += 10) {
      toFrame(f);
      auto b = platform::visibleBounds(*part("mc_Barrels"), nullptr);
      EXPECT_TRUE(b.x >= stage.x && b.y >= stage.y && b.right() <= stage.right() && b.bottom() <= stage.bottom())
          << "frame " << f << ": " << b.x << ", " << b.y << " " << b.w << " x " << b.h;
      EXPECT_FALSE(b.intersects(back)) << "frame " << f;
    }
    if (i < set.totalFrames()) next();
  }
}

// The shot: the slide is taken over on its way back two frames in and turns
// short of -460; the trigger rises toward 60 and is brought back to 35.
TEST_F(Tutorials, TheShotTurnsTheSlideShortOfItsRear) {
  open(kM9);
  h->advance(1500);
  next(5);
  ASSERT_EQ(step()->step().label, "04");
  auto slide = part("mc_ChargingHandle");
  auto trigger = part("mc_Trigger");
  toFrame(12);
  double farthest = 0, highest = 0;
  int turnedAt = 0;
  for (int f = 13; f <= 30; ++f) {
    toFrame(f);
    if (slide->x < farthest) farthest = slide->x, turnedAt = f;
    highest = std::max(highest, trigger->rotation());
  }
  EXPECT_GT(farthest, -460);
  EXPECT_LT(farthest, -300);
  EXPECT_EQ(turnedAt, 14);
  EXPECT_DOUBLE_EQ(slide->x, -150.05);
  EXPECT_GT(highest, 50);
  EXPECT_DOUBLE_EQ(trigger->rotation(), 35);
}

// Every pistol's step 05 is a still picture: the slide held open, nothing moving at any pass.
TEST_F(Tutorials, EveryOpenSlideStepIsStill) {
  struct Case {
    int pos;
    const char *slide, *stop;
  };
  for (auto [pos, slidePath, stopPath] :
       {Case{2, "pistol1911Slide", "pistol1911SlideLock"}, Case{3, "mc_ChargingHandle", "mc_BoltRelease"},
        Case{4, "mc_ChargingHandle", "mc_BoltRelease"}, Case{5, "mc_ChargingHandle", "mc_BoltRelease"},
        Case{6, "mc_ChargingHandle", "mc_BoltRelease"}}) {
    SCOPED_TRACE("carousel position " + std::to_string(pos));
    restart();
    open(pos);
    h->advance(1500);
    while (step()->step().label != "05") next();
    auto slide = part(slidePath);
    auto stop = std::dynamic_pointer_cast<MovieClip>(part(stopPath));
    toFrame(2);
    double x = slide->x;
    int held = stop->currentFrame();
    for (int f : {10, 20, 30, 1, 15}) {
      toFrame(f);
      EXPECT_DOUBLE_EQ(slide->x, x) << "frame " << f;
      EXPECT_EQ(stop->currentFrame(), held);
    }
  }
}

// The settings demonstration over the 1911: both boxes unticked at each pass,
// Hints ticked from frame 28, Dim from 53, the second tab from 94.
TEST_F(Tutorials, TheSettingsStepTicksItsBoxesThenTurnsTheTab) {
  open(2);
  h->advance(1500);
  while (step()->step().label != "11") next();
  auto frameOf = [&](const std::string& p) {
    return std::dynamic_pointer_cast<MovieClip>(step()->findByPath("popUpMenuTutorial." + p))->currentFrame();
  };
  auto page2 = step()->findByPath("popUpMenuTutorial.settings_tab_Options_02");
  for (int pass = 0; pass < 2; ++pass) {
    toFrame(27);
    EXPECT_EQ(frameOf("settings_tab_Options_01.settings_btn_Hints"), 1);
    toFrame(28);
    EXPECT_EQ(frameOf("settings_tab_Options_01.settings_btn_Hints"), 2);
    EXPECT_EQ(frameOf("settings_tab_Options_01.settings_btn_Dim"), 1);
    toFrame(53);
    EXPECT_EQ(frameOf("settings_tab_Options_01.settings_btn_Dim"), 2);
    EXPECT_FALSE(page2->visible);
    toFrame(94);
    EXPECT_TRUE(page2->visible);
    toFrame(1);
    EXPECT_FALSE(page2->visible);
  }
}

// A stored weapon the carousel has no place for opens the derringer's set.
TEST_F(Tutorials, AStoredWeaponOutOfRangeOpensTheDerringer) {
  for (int stored : {0, 23, -4}) {
    SCOPED_TRACE(stored);
    restart();
    open(stored);
    EXPECT_EQ(tut().mcNameTutorial, "tutorial_Visuals_Derringer");
    ASSERT_TRUE(step());
  }
}

// A puppet is never live: touches on its trigger, slide and magazine well,
// in the intro's hold and while the step plays, and a shake, do nothing.
TEST_F(Tutorials, ThePuppetTakesNoTouchOrShake) {
  open(kM9);
  auto before = soundsStarted();
  auto work = [&] {
    auto p = step()->puppet;
    int rounds = static_cast<int>(p->bulletCount);
    for (const char* path : {"mc_hitbox_Trigger", "mc_MagWipe_HitBox", "mc_ChargingHandle.mc_Slide_Hitbox"}) {
      auto b = p->findByPath(path)->getBounds(nullptr);
      double x = b.x + b.w / 2, y = b.y + b.h / 2;
      h->touchDown(7, x, y);
      for (int i = 1; i <= 8; ++i) {
        h->touchMove(7, x - 20 * i, y);
        h->advance(16);
      }
      h->touchUp(7);
    }
    h->accelerometer().shake();
    h->advance(300);
    EXPECT_EQ(p->bulletCount, rounds);
    EXPECT_EQ(soundsStarted(), before);
    EXPECT_EQ(h->torch().entriesOf(platform::RecordingTorch::Call::SetTorch).size(), 0u);
  };
  work();  // the intro holds the first step on its pose
  h->advance(1500);
  next(4);  // step 03: the slide is the step's to move
  work();
}

// Moving on while a motion runs ends it, and the step and puppet left go whole.
TEST_F(Tutorials, MovingOnEndsWhatTheStepStarted) {
  open(kM9);
  h->advance(1500);
  next();  // 02: the magazine rises from frame 34
  toFrame(20);
  auto& tweens = h->runtime().tweens;
  auto still = tweens.tweenCount() + tweens.delayedCallCount();
  std::weak_ptr<TutorialStepClip> left = step();
  std::weak_ptr<weapons::WeaponClip> leftPuppet = step()->puppet;
  toFrame(36);
  ASSERT_GT(tweens.tweenCount(), 0u);
  next();
  EXPECT_TRUE(left.expired());
  EXPECT_TRUE(leftPuppet.expired());
  EXPECT_EQ(tweens.tweenCount() + tweens.delayedCallCount(), still);
  // Coming back shows the step from its first frame and pose.
  h->tap("tutorialLeftArrow");
  EXPECT_EQ(step()->currentFrame(), 1);
  EXPECT_DOUBLE_EQ(part("mc_Magazine_All")->y, 851.4);
}

// Every step of every handgun set played through twice: no sound, torch,
// store write or error line, and nothing left running once the browser is left.
TEST_F(Tutorials, EveryStepPlaysSilentlyAndLeavesNothing) {
  for (int pos = 1; pos <= 7; ++pos) {
    SCOPED_TRACE("carousel position " + std::to_string(pos));
    restart();
    open(pos);
    h->advance(1500);
    auto sounds = soundsStarted();
    auto logged = h->log().size();
    std::vector<std::string> writes;
    store().setObserver({.changed = [&](std::string_view k, const platform::StoreValue*) { writes.emplace_back(k); },
                         .flushed = {}});
    auto& set = *tut().tutorialVisualAll;
    ASSERT_GT(set.totalFrames(), 1) << "a real set, not the stand-in";
    for (int i = 1; i <= set.totalFrames(); ++i) {
      ASSERT_TRUE(step());
      SCOPED_TRACE(step()->step().label);
      h->advance(2 * 1000.0 * step()->totalFrames() / 30);
      if (i < set.totalFrames()) next();
    }
    store().setObserver({});
    EXPECT_EQ(soundsStarted(), sounds);
    EXPECT_EQ(h->torch().entriesOf(platform::RecordingTorch::Call::SetTorch).size(), 0u);
    EXPECT_EQ(writes, std::vector<std::string>{});
    EXPECT_EQ(h->log().size(), logged) << h->log().back();
    h->tap("tutorialBack");
    h->advance(1000);
    ASSERT_EQ(label(), "weaponSelect");
    h->advance(3000);
    EXPECT_EQ(h->runtime().tweens.tweenCount() + h->runtime().tweens.delayedCallCount(), 0u);
  }
}

// The lever turns by 195 degrees from where the pose puts it, so it ends at
// -195 (read back as 165) when opening and at 0 when closing, every pass.
TEST_F(Tutorials, TheDerringerLeverTurnsByItsWholeSwingEachWay) {
  open(kDerringer);
  h->advance(1500);
  auto lever = [&] { return part("mc_Lever_All")->rotation(); };
  next();
  ASSERT_EQ(step()->step().label, "02");
  for (int pass = 0; pass < 2; ++pass) {
    toFrame(60);
    EXPECT_NEAR(lever(), 165, 1e-9);
    toFrame(1);
  }
  next(5);
  ASSERT_EQ(step()->step().label, "07");
  for (int pass = 0; pass < 2; ++pass) {
    toFrame(40);
    EXPECT_LT(lever(), 0) << "turning back the way it opened, not the short way round through 90";
    toFrame(60);
    EXPECT_NEAR(lever(), 0, 1e-9);
    toFrame(1);
  }
}

// Step 04 shows two reloads in one loop: the rounds symbol follows them.
TEST_F(Tutorials, TheDerringerReloadStepLightsItsSymbolWithEachFreshRound) {
  open(kDerringer);
  h->advance(1500);
  next(3);
  ASSERT_EQ(step()->step().label, "04");
  toFrame(1);
  for (auto [from, to, on] : {std::tuple{1, 44, 1}, {45, 89, 2}, {90, 138, 1}, {139, 160, 2}})
    for (int f = from; f <= to; f += (to - from) / 4 + 1) {
      toFrame(f);
      EXPECT_EQ(symbol(2), on) << "frame " << f;
    }
}

// The last revolver step jumps from its frame 90 back to 55: after its first
// pass it never shows its first frame's pose again, and each repeat ends with
// hammer and trigger at rest.
TEST_F(Tutorials, TheRevolverKeepsFiringWithoutPosingAgain) {
  open(kRevolver);
  h->advance(1500);
  next(8);
  ASSERT_EQ(step()->step().label, "07");
  auto& r = dynamic_cast<weapons::RevolverAll&>(*step()->puppet);
  auto hammer = part("revolver_Hammer");
  toFrame(89);
  for (int i = 0; i < 3 * 36; ++i) {
    h->advance(1000.0 / 30);
    ASSERT_GE(step()->currentFrame(), 55) << "after " << i << " frames";
    EXPECT_EQ(symbol(1), 2);
  }
  toFrame(80);
  EXPECT_NEAR(hammer->rotation(), r.initialHammerRotation, 1e-9) << "each repeat ends at rest";
}

// The loader's button shows one round from frame 29 and six from 52; the
// rounds hidden as it goes back show again at the next pass.
TEST_F(Tutorials, TheSpeedLoaderStepShowsOneRoundThenSix) {
  open(kRevolver);
  h->advance(1500);
  next(2);
  ASSERT_EQ(step()->step().label, "03");
  auto shown = [&] {
    int n = 0;
    for (int i = 1; i <= 6; ++i) n += part("revolver_Speed_All.revolver_SL_Bullet_0" + std::to_string(i))->visible;
    return n;
  };
  toFrame(20);
  EXPECT_EQ(shown(), 6);
  toFrame(40);
  EXPECT_EQ(shown(), 1);
  toFrame(60);
  EXPECT_EQ(shown(), 6);
  toFrame(110);
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(symbol(2), 2);
  toFrame(2);
  EXPECT_EQ(shown(), 6);
  EXPECT_EQ(symbol(2), 1);
}

}  // namespace
}  // namespace tarvels::app::testing
