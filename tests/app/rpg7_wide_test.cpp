// The RPG-7 screen entered from the app and zoomed out, where the launcher and
// its backpack stand small: worked in either hand by touches at the drawn parts
// and strokes a finger makes, measured in stage units.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/display.hpp"
#include "tests/app/app_fixture.hpp"
#include "weapons/special/rpg7_all.hpp"

namespace tarvels::app::testing {
namespace {

using platform::DisplayObject;
using platform::Point;
using weapons::Rpg7All;

class Rpg7Wide : public AppTest {
 public:
  std::shared_ptr<Rpg7All> enter(bool lefty, bool wide) {
    restart();
    toSelection([lefty](platform::SettingsStore& st) {
      if (lefty) st.setInt("leftyFlipData", 1);
    });
    doc().gotoScreen("weapon21");
    h->advance(1500);
    EXPECT_EQ(label(), "weapon21");
    auto clip = std::dynamic_pointer_cast<Rpg7All>(doc().slot("stage_RPG7"));
    if (!clip) {
      ADD_FAILURE() << "no clip in stage_RPG7";
      return clip;
    }
    if (wide) {
      h->tap("zoomOut");
      h->advance(600);
      EXPECT_LT(std::abs(clip->scaleX), 0.1) << "zoomed out";
    }
    return clip;
  }
  // Where the eye finds a part: the centre of what it draws.
  static Point drawn(const DisplayObject& o) {
    auto b = platform::visibleBounds(o, nullptr);
    return {b.x + b.w / 2, b.y + b.h / 2};
  }
  void tapAt(Point p) {
    h->touchDown(1, p.x, p.y);
    h->touchUp(1, p.x, p.y);
  }
  // A finger put down at from and slid by (dx, dy) stage units, a frame a step.
  void stroke(Point from, double dx, double dy) {
    h->touchDown(1, from.x, from.y);
    for (int i = 1; i <= 6; ++i) {
      h->touchMove(1, from.x + dx * i / 6, from.y + dy * i / 6);
      h->advance(16);
    }
    h->touchUp(1, from.x + dx, from.y + dy);
  }
  int count(const std::string& sound) const {
    auto s = h->soundsPlayed();
    return static_cast<int>(std::count(s.begin(), s.end(), sound));
  }
};

// From the backpack to the shot: the charge and the rocket swiped up, the
// rocket swiped onto the charge, the merged rocket into the muzzle, the hammer
// swiped down, the safety tapped off and the trigger pressed; then both sights
// fold with a tap, on either tube (the short one chosen on the shown panel).
// The thin rocket and charge are taken a finger's breadth beside their axes, on
// the side their areas grew into; a finger that only settles on the hammer
// leaves it down.
TEST_F(Rpg7Wide, TheLauncherIsLoadedCockedAndFiredByTouchesAtItsDrawnParts) {
  for (bool lefty : {false, true})
    for (bool shortTube : {false, true}) {
      SCOPED_TRACE(std::string(lefty ? "left hand" : "right hand") + (shortTube ? ", short tube" : ", long tube"));
      auto clip = enter(lefty, true);
      ASSERT_TRUE(clip);
      auto& r = *clip;
      if (shortTube) {
        h->tap("acc_RPG7_Menu_All.acc_BodyColor_02");
        h->advance(300);
        ASSERT_TRUE(r.shortVersion);
      }
      // The muzzle's way along the stage; the backpack parts' areas grew the other way.
      double muzzle = r.scaleX > 0 ? 1 : -1;
      ASSERT_TRUE(r.rocketBackPackReady && r.chargeBackPackReady);

      Point charge = drawn(*r.mc_Charge), rocket = drawn(*r.mc_Rocket);
      stroke({charge.x - 15 * muzzle, charge.y}, 0, -30);
      h->advance(600);
      EXPECT_TRUE(r.chargeArmedReady) << "the charge swiped up onto the line";
      stroke({rocket.x - 15 * muzzle, rocket.y}, 0, -30);
      h->advance(600);
      EXPECT_TRUE(r.rocketArmedReady) << "the rocket swiped up onto the line";

      stroke(drawn(*r.mc_Rocket), -30 * muzzle, 0);
      h->advance(600);
      ASSERT_TRUE(r.rocketAndChargeMerged) << "the rocket swiped onto the charge";
      stroke(drawn(*r.mc_Rocket_Merged), 30 * muzzle, 0);
      h->advance(1400);
      ASSERT_TRUE(r.rocketInChamber) << "the merged rocket swiped into the muzzle";

      Point hammer = drawn(*r.mc_Hammer);
      stroke(hammer, 0, 3);
      h->advance(200);
      EXPECT_FALSE(r.isCocked) << "a finger settling on the hammer is no swipe";
      stroke(hammer, 0, 20);
      h->advance(200);
      ASSERT_TRUE(r.isCocked) << "the hammer swiped down";

      tapAt(drawn(*r.mc_Safety));
      h->advance(200);
      ASSERT_EQ(r.firingMode, "fire") << "the safety tapped off at its mark";
      h->clearRecords();
      Point trigger = drawn(*r.mc_Trigger);
      h->touchDown(3, trigger.x, trigger.y);
      h->advance(100);
      EXPECT_EQ(count("rpg7_Fire"), 1);
      EXPECT_FALSE(r.rocketInChamber);
      EXPECT_FALSE(r.isCocked) << "the hammer fell";
      h->touchUp(3, trigger.x, trigger.y);
      h->advance(1500);
      EXPECT_TRUE(r.rocketBackPackReady && r.chargeBackPackReady) << "a fresh rocket and charge in the backpack";

      tapAt(drawn(*r.mc_Rear_Sight));
      tapAt(drawn(*r.mc_Front_Sight));
      h->advance(400);
      EXPECT_DOUBLE_EQ(r.mc_Rear_Sight->rotation(), 90);
      EXPECT_DOUBLE_EQ(r.mc_Front_Sight->rotation(), -90);
    }
}

// The hammer's swipe is counted in its area's own units, so the stroke a finger
// makes for it changes with the zoom: at both, a finger that only settles on it
// leaves it down and a short downward swipe cocks it.
TEST_F(Rpg7Wide, TheHammerCocksForAShortSwipeAndNotForAFingerSettlingAtBothZooms) {
  struct Case {
    bool wide;
    double dy;
    bool cocks;
  };
  for (bool lefty : {false, true})
    for (const Case& c : {Case{false, 3, false}, Case{false, 20, true}, Case{true, 3, false}, Case{true, 20, true}}) {
      SCOPED_TRACE(std::string(c.wide ? "wide" : "tight") + (lefty ? ", left hand" : ", right hand") +
                   ", a stroke of " + std::to_string(static_cast<int>(c.dy)));
      auto clip = enter(lefty, c.wide);
      ASSERT_TRUE(clip);
      stroke(drawn(*clip->mc_Hammer), 0, c.dy);
      h->advance(200);
      EXPECT_EQ(clip->isCocked, c.cocks);
    }
}

}  // namespace
}  // namespace tarvels::app::testing
