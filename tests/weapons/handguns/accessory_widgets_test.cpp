// The light, laser and flip rear sight widgets, worked by taps on their areas.
#include <gtest/gtest.h>

#include "gen2_rig.hpp"
#include "pistol_rig.hpp"
#include "weapons/handguns/glock23_all.hpp"
#include "weapons/handguns/kimber_1911.hpp"
#include "weapons/parts/accessory_widget.hpp"

namespace tarvels::weapons::test {
namespace {

using Sounds = std::vector<std::string>;

// A widget made by its class and set up on the rig's document, as its clip would.
template <class W, class Rig>
std::shared_ptr<W> standalone(Rig& r, const char* cls, double x, double y) {
  auto w = std::dynamic_pointer_cast<W>(r.h.runtime().classes.create(cls));
  if (!w) throw std::runtime_error(std::string("no widget ") + cls);
  w->x = x;
  w->y = y;
  r.doc->addChild(w);
  w->setUp();
  return w;
}

// The sliding switch takes 0.2 s to its on place (+68 on the light, x -87.3 on
// the laser) and back; every tap sounds and turns it, also mid-slide.
TEST(AccessoryWidgets, SlidingSwitchesGoOnAndOff) {
  Gen2Rig<Glock23All> r("stage_Glock23");
  auto& g = *r.gun;
  struct Case {
    SlidingSwitchLight* w;
    double onX;
  };
  for (auto [w, onX] : {Case{g.acc_Flashlight01_All.get(), g.acc_Flashlight01_All->switchInitialX + 68},
                        Case{g.acc_Laser01_All.get(), -87.3}}) {
    SCOPED_TRACE(w->name);
    w->visible = true;
    const double off = w->switchInitialX;
    EXPECT_FALSE(w->acc_Flashlight01_Glow->visible);
    r.clearSounds();
    r.tapOn(*w->hitbox_Light_Switch);
    EXPECT_EQ(r.sounds(), Sounds{"Glock23_Slide_Release"});
    EXPECT_TRUE(w->lightOn);
    EXPECT_TRUE(w->acc_Flashlight01_Glow->visible);
    r.advance(100);
    EXPECT_NE(w->acc_Flashlight01_Switch->x, off);
    EXPECT_NE(w->acc_Flashlight01_Switch->x, onX);
    r.tapOn(*w->hitbox_Light_Switch);
    EXPECT_FALSE(w->lightOn) << "no busy guard";
    r.advance(250);
    EXPECT_DOUBLE_EQ(w->acc_Flashlight01_Switch->x, off);
    r.tapOn(*w->hitbox_Light_Switch);
    r.advance(250);
    EXPECT_DOUBLE_EQ(w->acc_Flashlight01_Switch->x, onX);
    // A panel taking it off: dark, no sound.
    r.clearSounds();
    w->lightOn = false;
    w->switchLightOnOrOff();
    EXPECT_FALSE(w->acc_Flashlight01_Glow->visible);
    EXPECT_TRUE(r.sounds().empty());
  }
}

// The two-frame switches: frame "on" with the glow (and the laser glow), "off" without.
TEST(AccessoryWidgets, FrameSwitchesShowTheirState) {
  PistolRig<Kimber1911> r("stage_1911Kimber");
  auto laser = standalone<FrameSwitchLight>(r, FrameSwitchLight::kLaserGlowClass, -300, -300);
  struct Case {
    FrameSwitchLight* w;
    bool laserGlow;
  };
  for (auto [w, laserGlow] : {Case{r.gun->acc_Flashlight01_All.get(), false}, Case{laser.get(), true}}) {
    SCOPED_TRACE(w->name);
    w->visible = true;
    EXPECT_EQ(w->acc_Flashlight_Switch->currentFrameLabel(), "off");
    EXPECT_EQ(w->acc_Flashlight_LaserGlow != nullptr, laserGlow);
    r.clearSounds();
    r.tapOn(*w->hitbox_Light_Switch);
    EXPECT_EQ(r.sounds(), Sounds{"kim1911_FlashLight_Switch"});
    EXPECT_EQ(w->acc_Flashlight_Switch->currentFrameLabel(), "on");
    EXPECT_TRUE(w->acc_Flashlight_Glow->visible);
    if (laserGlow) {
      EXPECT_TRUE(w->acc_Flashlight_LaserGlow->visible);
    }
    w->killAllEventMonitorsAccessory();
    w->killAllEventMonitorsAccessory();
    r.tapOn(*w->hitbox_Light_Switch);
    EXPECT_TRUE(w->lightOn) << "deaf after its cleanup, its state kept";
    EXPECT_EQ(r.sounds().size(), 1u);
  }
}

// The flip rear sight flips only from exactly folded or raised: taps while it
// turns are ignored, one tap is one flip.
TEST(AccessoryWidgets, FlipRearSightIgnoresTapsMidTurn) {
  PistolRig<Kimber1911> r("stage_1911Kimber");
  auto w = standalone<FlipRearSightWidget>(r, FlipRearSightWidget::kClassName, 0, -450);
  r.clearSounds();
  r.tapOn(*w->mc_hitbox_RearSight);
  r.advance(150);
  const double mid = w->mc_Rear_Sight->rotation();
  EXPECT_LT(mid, 0);
  EXPECT_GT(mid, -90);
  r.tapOn(*w->mc_hitbox_RearSight);
  r.advance(200);
  EXPECT_DOUBLE_EQ(w->mc_Rear_Sight->rotation(), -90);
  EXPECT_EQ(r.sounds(), Sounds{"m4_SightFold"});
  r.tapOn(*w->mc_hitbox_RearSight);
  r.advance(350);
  EXPECT_DOUBLE_EQ(w->mc_Rear_Sight->rotation(), 0);
  EXPECT_EQ(r.sounds().size(), 2u);
  w->killAllEventMonitorsAccessory();
  r.tapOn(*w->mc_hitbox_RearSight);
  r.advance(350);
  EXPECT_DOUBLE_EQ(w->mc_Rear_Sight->rotation(), 0);
}

}  // namespace
}  // namespace tarvels::weapons::test
