// The demonstrations as a user meets them: the browser opened from the
// carousel, its steps played on the virtual clock at the tutorial screen's
// 30 frames a second.
#include <gtest/gtest.h>

#include "platform/device/recording_torch.hpp"
#include "platform/sound/recorder_backend.hpp"
#include "tests/app/app_fixture.hpp"
#include "tutorials/tutorial_step_clip.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::app::testing {
namespace {

using platform::MovieClip;
using tutorials::TutorialStepClip;

constexpr int kM9 = 4;  // carousel positions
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
    EXPECT_EQ(symbol(5), 1) << "a symbol no step sets keeps the frame it is drawn in";
    toFrame(1);
    EXPECT_DOUBLE_EQ(safety(), 0);
    EXPECT_EQ(symbol(1), 1);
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

TEST_F(Tutorials, TheOpenSlideStepIsStill) {
  open(kM9);
  h->advance(1500);
  next(6);
  ASSERT_EQ(step()->step().label, "05");
  auto slide = part("mc_ChargingHandle");
  auto stop = std::dynamic_pointer_cast<MovieClip>(part("mc_BoltRelease"));
  for (int f : {2, 10, 20, 30, 1, 15}) {
    toFrame(f);
    EXPECT_DOUBLE_EQ(slide->x, -460);
    EXPECT_EQ(stop->currentFrameLabel(), "BoltReleaseOpen");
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

// Every step played through twice: no sound, torch, store write or error
// line, and nothing left running once the browser is left.
TEST_F(Tutorials, EveryStepPlaysSilentlyAndLeavesNothing) {
  open(kM9);
  h->advance(1500);
  auto sounds = soundsStarted();
  auto logged = h->log().size();
  std::vector<std::string> writes;
  store().setObserver({.changed = [&](std::string_view k, const platform::StoreValue*) { writes.emplace_back(k); },
                       .flushed = {}});
  for (std::size_t i = 0; i < std::size(kM9Labels); ++i) {
    SCOPED_TRACE(kM9Labels[i]);
    h->advance(2 * 1000.0 * step()->totalFrames() / 30);
    if (i + 1 < std::size(kM9Labels)) next();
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

}  // namespace
}  // namespace tarvels::app::testing
