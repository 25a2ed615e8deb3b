// The 1911's and the Kimber's selector stops and slide stop, a fingertip each,
// reach up over the slide's lower edge and down over the frame: worked on
// their real screens at both zooms and in both hands, a finger on a stop that
// moves across the slide turns the lever, one that moves along it racks.
#include <algorithm>

#include "real_screen_fixture.hpp"
#include "screens/screen_keys.hpp"
#include "weapons/handguns/pistol_1911.hpp"

namespace tarvels::screens::testing {
namespace {

using platform::Point;
using weapons::Pistol1911;

Point centre(const platform::DisplayObject& o) {
  auto b = o.getBounds(nullptr);
  return {b.x + b.w / 2, b.y + b.h / 2};
}

struct Stops {
  const char* name;
  const WeaponMenuConfig& (*row)();
  const char* rackSound;
  const char* selectSound;
  int capacity;
};
const Stops kPistols[] = {
    {"1911", pistolRow, "SlideBack1911", "m4_Fire_Select", 7},
    {"Kimber", kim1911Row, "kim1911_SideBack", "kim1911_FireSelector", 8},
};

struct View {
  bool wide, left;
};
const View kViews[] = {{false, false}, {false, true}, {true, false}, {true, true}};

struct PistolStopsTest : RealScreenTest {
  std::shared_ptr<Pistol1911> g;

  // The screen opened for the hand and zoom, the start's magazine drop over
  // and a full magazine seated by its release.
  void open(const Stops& p, const View& v) {
    g = RealScreenTest::open<Pistol1911>(p.row(), [&](platform::SettingsStore& st) {
      if (v.left) st.setInt(std::string(keys::kLeftyFlip), keys::kOn);
    });
    ASSERT_TRUE(g);
    h.advance(1300);
    if (v.wide) {
      h.tap("zoomOut");
      h.advance(400);
    }
    ASSERT_EQ(g->scaleX < 0, v.left);
    h.tap(p.row().clipSlot + ".mc_hitbox_Reload");
    h.advance(1000);
    ASSERT_TRUE(g->magazineInGun);
    h.clearRecords();
  }
  platform::DisplayObject& stop(const std::string& mode) {
    return mode == "safe" ? *g->mc_hitbox_Safe : mode == "semi" ? *g->mc_hitbox_Semi : *g->mc_hitbox_Auto;
  }
  bool reaches(Point p, const platform::DisplayObject& area) {
    for (auto t = h.stage().touchTarget(p.x, p.y); t; t = t->parentShared())
      if (t.get() == &area) return true;
    return false;
  }
  // Where the "safe" stop lies over the slide: halfway from its top edge to the slide's lower edge.
  Point onStopOverSlide() {
    auto s = g->mc_hitbox_Safe->getBounds(nullptr);
    auto slide = g->mc_ChargingHandle->getBounds(nullptr);
    Point p{s.x + s.w / 2, (s.y + slide.y + slide.h) / 2};
    EXPECT_TRUE(reaches(p, *g->mc_hitbox_Safe)) << "the point is off the stop";
    EXPECT_TRUE(g->mc_ChargingHandle->hitTestPoint(p.x, p.y, true)) << "the point is off the slide";
    return p;
  }
  // The slide's full stroke in stage units, towards its rear in either hand.
  double strokeDx() {
    return g->localToGlobal({g->chargingHandleOpen - 20, 0}).x - g->localToGlobal({g->chargingHandleClosed, 0}).x;
  }
  // A finger down at from, drawn along the slide by its whole stroke and lifted
  // there; returns the slide's rearmost x on the way.
  double rackFrom(Point from) {
    double dx = strokeDx(), rearmost = g->mc_ChargingHandle->x;
    h.touchDown(3, from.x, from.y);
    for (int i = 1; i <= 12; ++i) {
      h.touchMove(3, from.x + dx * i / 12, from.y);
      h.advance(16);
      rearmost = std::min(rearmost, g->mc_ChargingHandle->x);
    }
    h.touchUp(3, from.x + dx, from.y);
    h.advance(600);
    return rearmost;
  }
  // A finger slid from one stop's centre straight onto another's, in frame steps.
  void swipe(const std::string& from, const std::string& to) {
    Point a = centre(stop(from)), b = centre(stop(to));
    h.touchDown(7, a.x, a.y);
    for (int i = 1; i <= 6; ++i) {
      h.touchMove(7, a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6);
      h.advance(16);
    }
    h.touchUp(7, b.x, b.y);
    h.advance(200);
  }
  long count(const std::vector<std::string>& s, const std::string& name) { return std::count(s.begin(), s.end(), name); }
};

TEST_F(PistolStopsTest, SwipesAcrossTheSlideTurnTheLeverAndRacksAlongItTakeTheSlide) {
  for (const Stops& p : kPistols)
    for (const View& v : kViews) {
      SCOPED_TRACE(::testing::Message() << p.name << (v.wide ? ", wide" : ", tight") << (v.left ? ", left hand" : ", right hand"));
      open(p, v);
      ASSERT_EQ(g->firingMode, "safe");

      // Down the three stops and back up: the lever goes with the finger, the slide stays.
      swipe("safe", "semi");
      EXPECT_EQ(g->firingMode, "semi");
      swipe("semi", "auto");
      EXPECT_EQ(g->firingMode, "auto");
      swipe("auto", "safe");  // through "semi" on the way
      EXPECT_EQ(g->firingMode, "safe");
      auto s = h.soundsPlayed();
      EXPECT_EQ(count(s, p.selectSound), 4);
      EXPECT_EQ(count(s, "m4_ChargingHandle_Grab"), 0) << "a swipe down the stops took the slide";
      EXPECT_DOUBLE_EQ(g->mc_ChargingHandle->x, g->chargingHandleClosed);

      // On "safe" a rack begun where the stop lies over the slide is heard and moves nothing.
      h.clearRecords();
      Point over = onStopOverSlide();
      EXPECT_DOUBLE_EQ(rackFrom(over), g->chargingHandleClosed) << "the slide moved on safe";
      s = h.soundsPlayed();
      EXPECT_EQ(s, (std::vector<std::string>{"m4_ChargingHandle_Grab", "m4_ChargingHandle_Release"}));
      EXPECT_EQ(g->firingMode, "safe");

      // Off "safe" the same rack draws the slide through its stroke and chambers a round.
      swipe("safe", "semi");
      h.clearRecords();
      EXPECT_LT(rackFrom(over), g->chargingHandleOpen + 20) << "the slide was not drawn back";
      EXPECT_DOUBLE_EQ(g->mc_ChargingHandle->x, g->chargingHandleClosed);
      EXPECT_EQ(g->mc_ChamberRound->currentFrameLabel(), weapons::kLiveRound);
      EXPECT_EQ(g->mc_ChamberRound->y, g->chamberBulletY) << "no round chambered";
      EXPECT_EQ(g->bulletCount, p.capacity) << "the first stroke throws nothing out";
      s = h.soundsPlayed();
      EXPECT_EQ(count(s, "m4_ChargingHandle_Grab"), 1);
      EXPECT_EQ(count(s, p.rackSound), 1);
      EXPECT_EQ(count(s, "m4_ChargingHandle_Release"), 1);
      EXPECT_EQ(count(s, p.selectSound), 0);
      EXPECT_EQ(g->firingMode, "semi") << "the rack turned the lever";

      // A finger on the frame, on a stop below the slide, moving along it carries nothing.
      h.clearRecords();
      Point below = centre(*g->mc_hitbox_Auto);
      EXPECT_FALSE(g->mc_ChargingHandle->hitTestPoint(below.x, below.y, true));
      EXPECT_DOUBLE_EQ(rackFrom(below), g->chargingHandleClosed) << "the frame carried the slide";
      EXPECT_EQ(h.soundsPlayed(), std::vector<std::string>{});
      EXPECT_EQ(g->firingMode, "semi");
    }
}

// The slide stop's area reaches down the frame: a press on its lower part,
// below the drawn lever, works it as a press on the lever does.
TEST_F(PistolStopsTest, SlideStopTakesAPressBelowItsLever) {
  for (const Stops& p : kPistols)
    for (const View& v : kViews) {
      SCOPED_TRACE(::testing::Message() << p.name << (v.wide ? ", wide" : ", tight") << (v.left ? ", left hand" : ", right hand"));
      open(p, v);
      swipe("safe", "semi");
      auto lever = g->mc_BoltRelease->getBounds(nullptr);
      auto area = g->mc_hitbox_BoltRelease->getBounds(nullptr);
      Point low{area.x + area.w / 2, area.y + area.h * 0.9};
      ASSERT_GT(low.y, lever.y + lever.h + 8) << "the point is on the lever or just by it";
      ASSERT_TRUE(reaches(low, *g->mc_hitbox_BoltRelease));

      // The slide drawn back past its lock and held there; the slide stop pushed up below its lever.
      Point grab = centre(*g->mc_ChargingHandle);
      double dx = strokeDx();
      h.touchDown(3, grab.x, grab.y);
      for (int i = 1; i <= 12; ++i) {
        h.touchMove(3, grab.x + dx * i / 12, grab.y);
        h.advance(16);
      }
      h.touchDown(4, low.x, low.y);
      h.advance(50);
      h.touchUp(3, grab.x + dx, grab.y);
      h.touchUp(4, low.x, low.y);
      h.advance(600);
      EXPECT_TRUE(g->boltReleaseEngaged) << "the slide stop did not catch the slide";
      EXPECT_EQ(g->mc_BoltRelease->currentFrameLabel(), "BoltReleaseOpen");
      EXPECT_LT(g->mc_ChargingHandle->x, g->chargingHandleClosed);

      // Pressed again there, it lets the slide run home on a fresh round.
      h.clearRecords();
      h.touchDown(4, low.x, low.y);
      h.touchUp(4, low.x, low.y);
      h.advance(600);
      EXPECT_FALSE(g->boltReleaseEngaged);
      EXPECT_DOUBLE_EQ(g->mc_ChargingHandle->x, g->chargingHandleClosed);
      EXPECT_EQ(g->mc_ChamberRound->y, g->chamberBulletY) << "no round chambered";
      EXPECT_EQ(count(h.soundsPlayed(), "SlideReleaseButton1911"), 1);
    }
}

// Each control of the row takes a fingertip, 40 x 40 stage units on the stage,
// at both zooms and in either hand: a finger anywhere within 19 of its centre
// reaches it. (The dropped magazine's swipe area runs down the whole of its
// fall, below the stage.)
TEST_F(PistolStopsTest, EveryControlTakesAFingertipAtBothZoomsInEitherHand) {
  for (const Stops& p : kPistols)
    for (const View& v : kViews) {
      SCOPED_TRACE(::testing::Message() << p.name << (v.wide ? ", wide" : ", tight") << (v.left ? ", left" : ", right"));
      open(p, v);
      for (const auto& a : p.row().controls.touchAreas) {
        if (a.area == "mc_MagWipe_HitBox") continue;
        auto area = h.find(p.row().clipSlot + "." + std::string(a.area));
        ASSERT_TRUE(area) << a.area;
        auto b = area->getBounds(nullptr);
        EXPECT_GE(std::min(b.w, b.h), 40) << area->name << " " << b.w << " x " << b.h;
        EXPECT_TRUE(b.x >= 0 && b.right() <= 1024 && b.y >= 0 && b.bottom() <= 600) << area->name;
        auto c = centre(*area);
        for (double dx : {-19.0, 0.0, 19.0})
          for (double dy : {-19.0, 0.0, 19.0})
            EXPECT_TRUE(reaches({c.x + dx, c.y + dy}, *area)) << area->name << " at " << dx << ", " << dy;
      }
    }
}

}  // namespace
}  // namespace tarvels::screens::testing
