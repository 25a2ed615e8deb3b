// The demonstrations as a user meets them: the browser opened from the
// carousel, its steps played on the virtual clock at the tutorial screen's
// 30 frames a second.
#include <array>
#include <cmath>
#include <set>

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

// Carousel positions.
constexpr int kDerringer = 1, kM9 = 4, kRevolver = 7, kMP9 = 8, kP90 = 9, kMP5 = 10, kSMG = 11, kM4 = 12, kAKS = 13, kAUG = 14,
              kM249 = 15, kM700 = 16, kCrossbow = 17, kShotgun = 18, kM134 = 19, kRPG7 = 20, kC4 = 21, kGrenade = 22;
constexpr int kSets = 22;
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
  // The browser on the weapon at pos, playing its step at index (from 0).
  void openAt(int pos, int index) {
    open(pos);
    h->advance(1500);
    next(index);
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

// Every step of every set played through twice: no sound, torch,
// store write or error line, and nothing left running once the browser is left.
TEST_F(Tutorials, EveryStepPlaysSilentlyAndLeavesNothing) {
  for (int pos = 1; pos <= kSets; ++pos) {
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
    std::set<std::string> ownLines;  // the debug lines the steps write themselves
    for (int i = 1; i <= set.totalFrames(); ++i) {
      ASSERT_TRUE(step());
      SCOPED_TRACE(step()->step().label);
      for (const auto& [frame, script] : step()->step().script)
        for (const auto& a : script)
          if (a.kind == tutorials::Action::Kind::Log) ownLines.insert(a.text);
      h->advance(2 * 1000.0 * step()->totalFrames() / 30);
      if (i < set.totalFrames()) next();
    }
    store().setObserver({});
    EXPECT_EQ(soundsStarted(), sounds);
    EXPECT_EQ(h->torch().entriesOf(platform::RecordingTorch::Call::SetTorch).size(), 0u);
    EXPECT_EQ(writes, std::vector<std::string>{});
    for (std::size_t i = logged; i < h->log().size(); ++i) EXPECT_TRUE(ownLines.count(h->log()[i])) << h->log()[i];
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

// Every set's text clip is the one its carousel row names and stands on each
// step's own label (the M4 once showed the SMG's texts, whose labels differ).
TEST_F(Tutorials, EverySetShowsEachStepWithItsOwnText) {
  for (int pos = 1; pos <= kSets; ++pos) {
    SCOPED_TRACE("carousel position " + std::to_string(pos));
    restart();
    open(pos);
    h->advance(1500);
    auto& set = *tut().tutorialVisualAll;
    for (int i = 1; i <= set.totalFrames(); ++i) {
      ASSERT_TRUE(step());
      EXPECT_EQ(tut().tutorialDescriptionAll->currentFrameLabel(), step()->step().label) << "frame " << i;
      if (i < set.totalFrames()) next();
    }
  }
}

// The kick steps: each return takes the puppet over short of its kicked
// place, and every pass ends at the rest its returns end at.
TEST_F(Tutorials, EveryKickReturnsToItsRestShortOfItsFullKick) {
  struct Case {
    int pos, index;
    double rest, kicked;
  };
  for (auto c : {Case{kMP5, 3, -472.05, -572.05}, Case{kP90, 5, -411.8, -450}, Case{kAUG, 5, -360.8, -400},
                 Case{kAUG, 11, -360.8, -446.95}, Case{kM700, 5, 14.25, -150}}) {
    SCOPED_TRACE("carousel position " + std::to_string(c.pos) + ", step " + std::to_string(c.index));
    restart();
    openAt(c.pos, c.index);
    auto p = step()->puppet;
    for (int pass = 0; pass < 2; ++pass) {
      toFrame(1);
      EXPECT_NEAR(p->x, c.rest, 1e-9);
      double farthest = c.rest;
      for (int f = 2; f < step()->totalFrames(); ++f) {
        toFrame(f);
        farthest = std::min(farthest, p->x);
      }
      EXPECT_LT(farthest, c.rest - 1) << "it kicks";
      EXPECT_GT(farthest, c.kicked) << "never the whole kick";
      EXPECT_NEAR(p->x, c.rest, 1e-9);
      EXPECT_NEAR(p->rotation(), 0, 1e-9);
    }
  }
}

// SMG 04 returns the handle to 289 and the port cover to -519, not to their
// rests, and no pose puts them back: from the second pass the stroke starts there.
TEST_F(Tutorials, TheSMGShotStrokeStartsWhereTheLastEnded) {
  openAt(kSMG, 4);
  ASSERT_EQ(step()->step().label, "04");
  auto handle = part("pistol1911Slide"), port = part("pistol1911EjectionPort");
  toFrame(11);
  EXPECT_DOUBLE_EQ(handle->x, 289.85);
  for (int pass = 0; pass < 2; ++pass) {
    toFrame(13);
    EXPECT_LT(handle->x, 289);
    toFrame(30);
    EXPECT_DOUBLE_EQ(handle->x, 289);
    EXPECT_DOUBLE_EQ(port->x, -519);
    toFrame(11);
    EXPECT_DOUBLE_EQ(handle->x, 289);
    EXPECT_DOUBLE_EQ(port->x, -519);
  }
}

// The M4's loading steps pose the magazine at its out place at every pass,
// never further out, and its drop ends there too.
TEST_F(Tutorials, TheM4MagazineStartsEveryPassAtItsOutPlace) {
  openAt(kM4, 1);
  for (auto [label, at] : {std::pair{"02", 1}, {"02b", 1}, {"02c", 1}, {"05", 0}}) {
    SCOPED_TRACE(label);
    while (step()->step().label != label) next();
    auto m = part("mc_Magazine_All");
    for (int pass = 0; pass < 3; ++pass) {
      toFrame(at ? at : step()->totalFrames());
      EXPECT_NEAR(m->x, 481.5, 1e-9);
      EXPECT_NEAR(m->y, 669.3, 1e-9);
      EXPECT_NEAR(m->rotation(), -10, 1e-9);
      toFrame(2);
    }
  }
}

// AK 02b stands its row at a place of its own on every frame, after the wrap
// too; the steps beside it keep the set's place, also when 02b was shown first.
TEST_F(Tutorials, TheAK02bRowStandsAtItsOwnPlace) {
  openAt(kAKS, 1);
  ASSERT_EQ(step()->step().label, "02");
  auto place = [&] {
    auto r = step()->row;
    return std::array{r->x, r->y, r->scaleX, r->scaleY};
  };
  const auto setPlace = place();
  next();
  ASSERT_EQ(step()->step().label, "02b");
  const double scale = setPlace[2] / 1.6 * 0.456451;  // the drawing's own scale times the step's
  for (int f : {1, 2, 30, 36, 67, 1, 40}) {
    SCOPED_TRACE("frame " + std::to_string(f));
    toFrame(f);
    const auto at = place();
    const std::array want{-236.25, 258.049988, scale, scale};
    for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], want[i], 1e-9) << i;
  }
  next();
  ASSERT_EQ(step()->step().label, "02c");
  EXPECT_EQ(place(), setPlace);
  h->tap("tutorialLeftArrow");
  h->tap("tutorialLeftArrow");
  ASSERT_EQ(step()->step().label, "02");
  EXPECT_EQ(place(), setPlace);
}

// P90 02: the straight tween to the seat is taken over by the chain at once,
// so the magazine goes out, exit, pop, seat and is seated 0.55 s after frame 32.
TEST_F(Tutorials, TheP90MagazineFollowsItsPathIntoTheSeat) {
  openAt(kP90, 1);
  ASSERT_EQ(step()->step().label, "02");
  auto p = step()->puppet;
  auto m = part("mc_Magazine_All");
  toFrame(32);
  double startX = m->x, startY = m->y;
  double seatX = p->magazineInitialX, seatY = p->magazineInitialY;
  bool offTheLine = false;
  for (int f = 33; f <= 48; ++f) {
    toFrame(f);
    // Off the straight line from the out place to the seat.
    double cross = (seatX - startX) * (m->y - startY) - (seatY - startY) * (m->x - startX);
    offTheLine = offTheLine || std::abs(cross) > 1000;
    EXPECT_FALSE(std::abs(m->x - seatX) < 1e-6 && std::abs(m->y - seatY) < 1e-6) << "seated early, frame " << f;
  }
  EXPECT_TRUE(offTheLine);
  toFrame(50);
  EXPECT_NEAR(m->x, seatX, 1e-6);
  EXPECT_NEAR(m->y, seatY, 1e-6);
  EXPECT_NEAR(m->rotation(), p->magazineInitialRotation, 1e-6);
}

// P90 01: the readout shows "S" in white, then "1" in red from frame 50 and
// "A" in red from 68, and is white "S" again at each frame 1.
TEST_F(Tutorials, TheP90ReadoutFollowsTheSelector) {
  openAt(kP90, 0);
  auto* text = part("mc_FS_Readout.fmReadout")->asTextField();
  ASSERT_TRUE(text);
  for (int pass = 0; pass < 2; ++pass) {
    for (auto [f, shown, color] : {std::tuple{49, "S", "#ffffff"}, {50, "1", "#ff0000"}, {67, "1", "#ff0000"},
                                   {68, "A", "#ff0000"}, {1, "S", "#ffffff"}}) {
      toFrame(f);
      EXPECT_EQ(text->text(), shown) << "frame " << f;
      EXPECT_EQ(text->format.color, *platform::Color::parse(color)) << "frame " << f;
    }
  }
}

// AUG 04: after the single shot the trigger is back at rest, then held on the
// deeper pull until the next frame 1 puts it back.
TEST_F(Tutorials, TheAUGTriggerHoldsItsDeeperPullToTheEndOfThePass) {
  openAt(kAUG, 5);
  ASSERT_EQ(step()->step().label, "04");
  auto trigger = part("mc_Trigger");
  double rest = step()->puppet->triggerInitialX;
  for (int pass = 0; pass < 2; ++pass) {
    toFrame(1);
    EXPECT_DOUBLE_EQ(trigger->x, rest);
    toFrame(33);
    EXPECT_DOUBLE_EQ(trigger->x, rest);
    for (int f = 38; f <= step()->totalFrames(); f += 4) {
      toFrame(f);
      EXPECT_DOUBLE_EQ(trigger->x, rest - 30) << "frame " << f;
    }
  }
}

// Launcher 02: the grenade slides into the tube once it is in the breech,
// is hidden at frame 86 and waits at its ready place again at each frame 1.
TEST_F(Tutorials, TheLauncherGrenadeIsHiddenAtTheCloseAndBackAtEachPass) {
  openAt(kAUG, 9);
  auto grenade = part("acc_GrenadeLauncher.mc_ChamberRound");
  EXPECT_EQ(step()->row, nullptr) << "the launcher steps hold no row";
  for (int pass = 0; pass < 2; ++pass) {
    toFrame(1);
    EXPECT_TRUE(grenade->visible);
    EXPECT_DOUBLE_EQ(grenade->alpha, 1);
    EXPECT_NEAR(grenade->x, -231, 1e-9);
    EXPECT_NEAR(grenade->y, 376, 1e-9);
    toFrame(85);
    EXPECT_NEAR(grenade->x, 351, 1e-9) << "pushed into the tube";
    EXPECT_TRUE(grenade->visible);
    toFrame(86);
    EXPECT_FALSE(grenade->visible);
  }
}

// M249 03: the belt lies faded on the tray at the end of a pass, and every
// frame 1 hangs it from the box again, half seen.
TEST_F(Tutorials, TheM249BeltHangsFromTheBoxAtEveryPass) {
  openAt(kM249, 3);
  ASSERT_EQ(step()->step().label, "03");
  auto belt = part("mc_MagazineRound");
  toFrame(1);
  double hanging = belt->y;
  for (int pass = 0; pass < 2; ++pass) {
    toFrame(step()->totalFrames());
    EXPECT_DOUBLE_EQ(belt->alpha, 0);
    EXPECT_LT(belt->y, hanging);
    toFrame(1);
    EXPECT_DOUBLE_EQ(belt->y, hanging);
    EXPECT_DOUBLE_EQ(belt->alpha, 0.5);
    EXPECT_EQ(symbol(2), 1);
  }
}

// M700 03: the handle turns down one drawing frame a step frame, and is down
// (and the rifle ready) only after the ninth.
TEST_F(Tutorials, TheM700HandleIsDownAfterItsNinthStep) {
  openAt(kM700, 4);
  ASSERT_EQ(step()->step().label, "03");
  auto handle = std::dynamic_pointer_cast<MovieClip>(part("mc_ChargingHandle"));
  auto bolt = std::dynamic_pointer_cast<MovieClip>(part("mc_Bolt"));
  for (int pass = 0; pass < 2; ++pass) {
    toFrame(47);
    EXPECT_EQ(handle->currentFrameLabel(), "boltHandleUp");
    for (int f = 48; f <= 56; ++f) {
      toFrame(f);
      EXPECT_EQ(handle->currentFrame(), handle->frameOfLabel("boltHandleUp") - (f - 47));
      EXPECT_EQ(bolt->currentFrame(), handle->currentFrame());
    }
    EXPECT_EQ(handle->currentFrameLabel(), "boltHandleDown");
    EXPECT_EQ(symbol(3), 1);
    toFrame(57);
    EXPECT_EQ(symbol(3), 2);
    toFrame(1);
  }
}

// Each shot shows its flash on its frames only, drawn (visible and opaque).
TEST_F(Tutorials, EveryShotShowsItsFlashOnItsFrames) {
  struct Case {
    int pos, index;
    const char* flash;
    int from, to;
  };
  for (auto c : {Case{kSMG, 4, "pistol1911Burst", 12, 13}, Case{kMP5, 3, "mc_FireBurst", 17, 18},
                 Case{kMP9, 5, "mc_FireBurst", 13, 14}, Case{kM4, 5, "mc_FireBurst", 13, 14},
                 Case{kM249, 7, "mc_FireBurst", 5, 7}, Case{kShotgun, 7, "mc_FireBurst", 16, 16}}) {
    SCOPED_TRACE("carousel position " + std::to_string(c.pos) + ", step " + std::to_string(c.index));
    restart();
    openAt(c.pos, c.index);
    auto flash = part(c.flash);
    auto drawn = [&] {
      for (const platform::DisplayObject* o = flash.get(); o && o != step().get(); o = o->parent())
        if (!o->visible || o->alpha <= 0) return false;
      return true;
    };
    toFrame(1);
    for (int f = 2; f < step()->totalFrames(); ++f) {
      toFrame(f);
      EXPECT_EQ(drawn(), f >= c.from && f <= c.to) << "frame " << f;
    }
  }
}

// RPG 03 runs on its tweens' completions: the round is home, and its symbol
// on, when the return ends 1 s after frame 52.
TEST_F(Tutorials, TheRocketIsChamberedWhenItsReturnEnds) {
  openAt(kRPG7, 2);
  auto round = part("mc_Rocket_Merged");
  for (int pass = 0; pass < 2; ++pass) {
    toFrame(81);
    EXPECT_EQ(symbol(3), 1);
    toFrame(82);
    EXPECT_EQ(symbol(3), 2);
    EXPECT_NEAR(round->x, part("mc_Rocket")->x, 1e-9) << "in the tube, where the rocket is drawn";
    toFrame(1);
    EXPECT_EQ(symbol(3), 1);
  }
}

// C4 04 and grenade 09: one blast a pass, held once it has played, hidden
// again at each frame 1.
TEST_F(Tutorials, EachBlastPlaysOnceAPass) {
  struct Case {
    int pos, index;
    const char* blast;
    int from;
  };
  for (auto c : {Case{kC4, 3, "mc_Explosion", 20}, Case{kGrenade, 2, "grenade_Explosion", 70}}) {
    SCOPED_TRACE("carousel position " + std::to_string(c.pos));
    restart();
    openAt(c.pos, c.index);
    auto blast = std::dynamic_pointer_cast<MovieClip>(part(c.blast));
    for (int pass = 0; pass < 3; ++pass) {
      toFrame(1);
      EXPECT_FALSE(blast->visible);
      int last = 0;
      for (int f = c.from + 1; f < step()->totalFrames(); ++f) {
        toFrame(f);
        EXPECT_GE(blast->currentFrame(), last) << "frame " << f << ": played again";
        last = blast->currentFrame();
      }
      EXPECT_GT(last, blast->totalFrames() - 3);
    }
  }
}

// M134 03: the barrels and the flash turn from frame 16 and stand still from 40.
TEST_F(Tutorials, TheM134BarrelsAndFlashStandStillFrom40) {
  openAt(kM134, 2);
  auto barrels = std::dynamic_pointer_cast<MovieClip>(part("mc_Barrels_Slow"));
  auto flash = part("mc_FireBurst");
  for (int pass = 0; pass < 2; ++pass) {
    toFrame(40);
    int still = barrels->currentFrame();
    EXPECT_FALSE(flash->visible);
    for (int f = 41; f < step()->totalFrames(); f += 3) {
      toFrame(f);
      EXPECT_EQ(barrels->currentFrame(), still);
      EXPECT_FALSE(flash->visible);
    }
    toFrame(20);
    EXPECT_TRUE(flash->visible);
  }
}

// Shotgun 10: the pump moves on the step's frames only; shaking the device works nothing.
TEST_F(Tutorials, AShakeDoesNotWorkTheShotgunPump) {
  openAt(kShotgun, 9);
  ASSERT_EQ(step()->step().label, "10");
  auto pump = part("shottypump_Action");
  toFrame(10);
  double closed = pump->x;
  auto before = soundsStarted();
  h->accelerometer().shake();
  toFrame(16);
  EXPECT_DOUBLE_EQ(pump->x, closed);
  EXPECT_EQ(soundsStarted(), before);
  toFrame(30);
  EXPECT_LT(pump->x, closed) << "opened at frame 17";
}

// Shotgun 11: from -180 the unfold turns the stock 181 degrees (not 541), the
// fold takes it back, and neither makes a sound.
TEST_F(Tutorials, TheShotgunStockUnfoldsByItsShortTurnSilently) {
  openAt(kShotgun, 10);
  ASSERT_EQ(step()->step().label, "11");
  auto stock = part("shottypump_StockAll");
  auto before = soundsStarted();
  toFrame(34);
  double turned = 0, last = stock->rotation();
  for (int f = 35; f <= 80; ++f) {
    toFrame(f);
    double d = std::remainder(stock->rotation() - last, 360.0);
    turned += std::abs(d);
    last = stock->rotation();
  }
  EXPECT_NEAR(turned, 181, 1);
  toFrame(step()->totalFrames());
  EXPECT_NEAR(std::remainder(stock->rotation() - 180, 360.0), 0, 1e-6) << "folded again";
  EXPECT_EQ(soundsStarted(), before);
}

// Crossbow 02: the arrow shrinks to its loaded size once a pass, as its first
// slide ends, and waits at its staging size at each frame 1.
TEST_F(Tutorials, TheCrossbowArrowDropsInOnceAPass) {
  openAt(kCrossbow, 1);
  auto arrow = part("mc_Top_View.mc_Arrow");
  toFrame(1);
  double staging = arrow->width();
  for (int pass = 0; pass < 2; ++pass) {
    toFrame(53);
    EXPECT_DOUBLE_EQ(arrow->width(), staging);
    toFrame(55);
    double loaded = arrow->width();
    EXPECT_LT(loaded, staging);
    toFrame(step()->totalFrames());
    EXPECT_DOUBLE_EQ(arrow->width(), loaded);
    toFrame(1);
    EXPECT_DOUBLE_EQ(arrow->width(), staging);
  }
}

// Grenade 08: the pin is seated again at each frame 1, and its pull ends 113 below.
TEST_F(Tutorials, TheGrenadePinPullEnds113BelowItsSeat) {
  openAt(kGrenade, 1);
  ASSERT_EQ(step()->step().label, "08");
  auto pin = part("grenade_Pin");
  toFrame(2);
  double seated = pin->y;
  for (int pass = 0; pass < 2; ++pass) {
    toFrame(step()->totalFrames());
    EXPECT_NEAR(pin->y, seated + 113, 1e-9);
    toFrame(2);
    EXPECT_NEAR(pin->y, seated, 1e-9);
    EXPECT_EQ(symbol(6), 1);
  }
}

}  // namespace
}  // namespace tarvels::app::testing
