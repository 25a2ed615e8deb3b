/*
 * Fires a 1911 on a simulated stage and checks what a shot sets off: recoil, puffs, the thrown
 * case with its smoke trail and bounce, and the barrel smoke that follows a pause. The shooting
 * tests load the rig, press, advance the clock and release, then read the clip's children and its
 * effects state. The trail tests share one number, the live puff count in bulletSmokesStage, which
 * one of them presets to reach the limit. The bounce split and the shake check need no rig.
 */
#include "pistol_rig.hpp"

namespace tarvels::weapons::test {
namespace {

using Rig = PistolRig<Pistol1911>;

TEST(FiringEffects, RecoilOfA1911ShownAt720Units) {
  for (double sign : {1.0, -1.0}) {
    Rig r("stage_Pistol", 720);
    auto& g = *r.gun;
    // Mirroring the clip changes only the sign of the recoil, and updateLeftFlipState has to run
    // after the scale change for the effects to follow it. At 720 units the values are 10 and
    // -1.7, mirrored -10 and 1.7.
    g.scaleX *= sign;
    g.updateLeftFlipState();
    EXPECT_NEAR(g.effects.recoilDistance, 10 * sign, 1e-9);
    EXPECT_NEAR(g.effects.recoilRotation, -1.7 * sign, 1e-9);
  }
}

TEST(FiringEffects, RecoilIgnoresWhatTheClipShowsInFlight) {
  Rig r("stage_Pistol", 720);
  r.ready(7);
  r.shoot();  // leaves a case and puffs on the clip
  // The second press comes while the first shot's case and puffs are still children of the clip,
  // so a recoil taken from the current bounds would exceed 10.
  r.press();
  r.advance(30);
  EXPECT_GT(r.gun->width(), 720) << "cases and puffs widen the clip's bounds";
  EXPECT_NEAR(r.gun->effects.recoilDistance, 10, 1e-9);
  r.release();
}

TEST(FiringEffects, RecoilKicksAndReturnsInTime) {
  Rig r("stage_Pistol", 720);
  r.ready(7);
  r.h.advanceFrames(1);
  r.press();
  r.h.advanceFrames(3);  // 0.05 s: past the 0.04 s kick
  // Rest is x = 620 and the kick is 10, so 610 is the far end. Strictly below 620 means the clip
  // is still on its way back.
  EXPECT_GT(r.gun->x, 610 - 1e-9);
  EXPECT_LT(r.gun->x, 620);
  r.advance(200);
  // Exact equality: the return must end on the rest values, or small errors would add up over many
  // shots.
  EXPECT_EQ(r.gun->x, 620);
  EXPECT_EQ(r.gun->rotation(), 0);
  r.release();
}

TEST(FiringEffects, ConsecutivePuffsAreMirrored) {
  Rig r("stage_Pistol");
  r.ready(7);
  std::vector<double> signs;
  for (int i = 0; i < 2; ++i) {
    r.press();
    // Read straight after the press, while the new puff is the bottom child and has not yet moved
    // or grown.
    auto puff = r.gun->getChildAt(0);
    signs.push_back(puff->scaleY > 0 ? 1 : -1);
    EXPECT_NEAR(puff->x, 440, 1e-9);
    EXPECT_NEAR(puff->width(), 2169.2, 0.5);
    r.advance(150);
    r.release();
    r.advance(400);
  }
  EXPECT_EQ(signs[0], -signs[1]);
}

TEST(FiringEffects, BounceSoundSplit) {
  // Equally spaced draws over [0, 1) land 32, 33 and 34 times of 99 on the three sounds.
  int first = 0, second = 0, third = 0;
  // k stops at 98, so the draw stays below 1, and the three counts add up to the 99 draws.
  for (int k = 0; k < 99; ++k) {
    switch (bounceSoundIndex(k / 99.0)) {
      case 0: ++first; break;
      case 1: ++second; break;
      default: ++third; break;
    }
  }
  EXPECT_EQ(first, 32);
  EXPECT_EQ(second, 33);
  EXPECT_EQ(third, 34);
}

TEST(FiringEffects, FiredCaseFliesSmokesAndLands) {
  Rig r("stage_Pistol");
  r.ready(7);
  r.clearSounds();
  r.press();
  r.h.advanceFrames(3);
  EXPECT_GE(r.gun->effects.bulletSmokesStage, 1) << "the trail starts with the throw";
  // Highest live count seen over the next 90 frames, 1.5 s.
  int maxLive = 0;
  for (int i = 0; i < 90; ++i) {
    r.h.advanceFrames(1);
    maxLive = std::max(maxLive, r.gun->effects.bulletSmokesStage);
  }
  r.release();
  r.advance(500);
  // The trail is cut once more than 10 puffs are alive, so the count may touch 11 but not pass it.
  EXPECT_LE(maxLive, 11);
  EXPECT_EQ(r.gun->effects.bulletSmokesStage, 0) << "every puff made is gone again";
  auto s = r.sounds();
  // A random draw picks among three bounce sounds, so they are summed: one case lands once,
  // whichever sound it gets.
  int bounces = count(s, "NineMM_Shell_Bounce_01") + count(s, "NineMM_Shell_Bounce_02") +
                count(s, "NineMM_Shell_Bounce_03");
  EXPECT_EQ(bounces, 1);
}

TEST(FiringEffects, TrailBoundedPerCaseAndPerClip) {
  Rig r("stage_Pistol");
  r.ready(7);
  int made = 0;
  // Counts the trail dots now on the clip by symbol name, skipping children that are not movie
  // clips or have no symbol.
  auto countDots = [&] {
    int n = 0;
    for (const auto& c : r.gun->children())
      if (auto* mc = dynamic_cast<platform::MovieClip*>(c.get()); mc && mc->symbol() &&
                                                                  mc->symbol()->name == "bullet_Smoke_Dot")
        ++n;
    return n;
  };
  // One case: count the dots made while it flies.
  r.press();
  int last = 0;
  for (int i = 0; i < 80; ++i) {
    r.h.advanceFrames(1);
    int now = countDots();
    // Only rises are added, so dots fading away do not lower the total made.
    if (now > last) made += now - last;
    last = now;
  }
  r.release();
  EXPECT_GE(made, 2);
  EXPECT_LE(made, 12);

  // More than 10 alive: a new case shows only its first puff.
  r.advance(1000);
  // Presets the live count just over the limit, as if other cases were still smoking.
  r.gun->effects.bulletSmokesStage = 11;
  r.press();
  r.h.advanceFrames(3);
  EXPECT_EQ(countDots(), 1);
  r.h.advanceFrames(30);
  EXPECT_EQ(r.gun->effects.bulletSmokesStage, 11);
  r.release();
}

TEST(FiringEffects, BarrelSmokeOnlyAfterASecondOfQuiet) {
  Rig r("stage_Pistol");
  r.ready(7);
  for (int i = 0; i < 3; ++i) {
    r.press();
    // Presses are 800 ms apart, too short for the smoke. After the last one the wait grows to 500
    // + 800 = 1300 ms from the release, which passes the second.
    r.advance(300);
    r.release();
    r.advance(500);
    EXPECT_FALSE(r.gun->mc_BarrelSmoke->visible);
  }
  r.advance(800);
  EXPECT_TRUE(r.gun->mc_BarrelSmoke->visible);
  EXPECT_TRUE(r.gun->effects.smokeAnimationActive);
  r.advance(6500);
  EXPECT_FALSE(r.gun->mc_BarrelSmoke->visible);
}

TEST(FiringEffects, SmokeOffKeepsFlashCaseAndRecoil) {
  Rig r("stage_Pistol");
  r.ready(7);
  r.gun->simulateSmokeEffects = false;
  int before = r.gun->numChildren();
  r.press();
  r.h.advanceFrames(2);
  // Two frames after the press, smoke would have added puffs as well.
  EXPECT_EQ(r.gun->numChildren(), before + 1) << "only the case";
  EXPECT_GT(r.gun->mc_FireBurst->alpha, 0);
  EXPECT_LT(r.gun->x, 620);
  r.release();
  // Well past the quiet second after which the barrel would otherwise smoke.
  r.advance(3000);
  EXPECT_FALSE(r.gun->mc_BarrelSmoke->visible);
}

TEST(AccelerometerPair, ShakeNeedsAllThreeAxes) {
  AccelerometerPair p;
  p.lastXAcceleration = 0;
  p.lastYAcceleration = 0;
  p.lastZAcceleration = 1;
  p.currentXAcceleration = 0.5;
  p.currentYAcceleration = 0.5;
  p.currentZAcceleration = 1.2;
  // The changes are 0.5, 0.5 and 0.2: two strong axes do not make up for a weak third. At 1.31 the
  // third change is 0.31 and the shake counts.
  EXPECT_FALSE(p.shaken());
  p.currentZAcceleration = 1.31;
  EXPECT_TRUE(p.shaken());
  p.lastZAcceleration.reset();  // unset counts as 0
  // Measured from 0 the change is 0.2, too small; measured from the old value of 1 it would be 0.8
  // and count as a shake.
  p.currentZAcceleration = 0.2;
  EXPECT_FALSE(p.shaken());
}

}  // namespace
}  // namespace tarvels::weapons::test
