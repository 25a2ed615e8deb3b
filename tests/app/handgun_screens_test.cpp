// The handguns and revolvers on their screens, entered from the carousel and
// worked by touches at the drawn places.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/app_document.hpp"
#include "render/renderer.hpp"
#include "tests/app/app_fixture.hpp"
#include "tests/weapons/support/weapon_rig.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/revolvers/derringer_all.hpp"
#include "weapons/revolvers/revolver_all.hpp"

namespace tarvels::app::testing {
namespace {

using platform::DisplayObject;
using platform::Point;
using weapons::test::within;

// Drawn for the eye: shown all the way up and not transparent.
bool drawn(const DisplayObject& o) {
  for (const DisplayObject* p = &o; p; p = p->parent())
    if (!p->visible || p->alpha <= 0.01) return false;
  return true;
}

class HandgunScreens : public AppTest {
 public:
  // The app from its start to a weapon's screen, settled.
  template <class Clip>
  std::shared_ptr<Clip> enter(const char* label, const char* slot, bool lefty = false) {
    restart();
    toSelection([lefty](platform::SettingsStore& st) {
      if (lefty) st.setInt("leftyFlipData", 1);
    });
    doc().gotoScreen(label);
    h->advance(1500);
    EXPECT_EQ(this->label(), label);
    auto clip = std::dynamic_pointer_cast<Clip>(doc().slot(slot));
    if (!clip) ADD_FAILURE() << "no clip in " << slot;
    return clip;
  }
  static Point centre(const DisplayObject& o) {
    auto b = o.getBounds(nullptr);
    return {b.x + b.w / 2, b.y + b.h / 2};
  }
  void tapAt(Point p, int id = 1) {
    h->touchDown(id, p.x, p.y);
    h->touchUp(id, p.x, p.y);
  }
  // A finger from one stage point to another in steps of a frame, held there.
  void slideTo(int id, Point from, Point to, int steps = 8) {
    for (int i = 1; i <= steps; ++i) {
      h->touchMove(id, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      h->advance(16);
    }
  }
  int count(const std::string& sound) const {
    auto s = h->soundsPlayed();
    return static_cast<int>(std::count(s.begin(), s.end(), sound));
  }
};

// ---------------------------------------------------------------- revolver

struct Revolver {
  HandgunScreens& t;
  weapons::RevolverAll& r;
  // The ejector rod pushed all the way in by a finger on its knob (clear of the
  // cylinder's area), which stays down.
  void pushRod(int id) {
    using R = weapons::RevolverAll;
    auto& crane = *r.revolver_ArmAndCylinder;
    double y = r.revolver_EjectorRod->y;
    Point from = crane.localToGlobal({r.revolver_EjectorRod->x + 210, y});
    Point to = crane.localToGlobal({R::kEjectorPushedX + 210, y});
    t.h->touchDown(id, from.x, from.y);
    t.slideTo(id, from, to);
  }
};

// A cylinder closed by a second finger while the first still holds the rod in:
// the loader leaves with the closing and takes no touch while away; the next
// ejection offers it again and a touch on its drawing loads the cylinder.
TEST_F(HandgunScreens, RevolverLoaderLeavesWithTheClosingCylinder) {
  for (bool lefty : {false, true}) {
    SCOPED_TRACE(lefty ? "left hand" : "right hand");
    auto gun = enter<weapons::RevolverAll>("weapon04", "stage_revolver", lefty);
    ASSERT_TRUE(gun);
    auto& r = *gun;
    Revolver rev{*this, r};
    tapAt(centre(*r.revolver_ReloadButton));
    h->advance(500);
    ASSERT_TRUE(r.cylinderIsOpen);
    rev.pushRod(1);
    h->advance(300);
    EXPECT_EQ(count("RevolverShellsSlideOutAndFall"), 1);
    tapAt(centre(*r.revolver_ReloadButton), 2);
    h->advance(100);
    h->touchUp(1);
    EXPECT_FALSE(r.cylinderIsOpen);
    h->advance(2000);
    EXPECT_FALSE(drawn(*r.revolver_Speed_All)) << "the loader stays beside the closed cylinder";
    EXPECT_FALSE(within(h->stage().touchTarget(centre(*r.revolver_Speed_Body).x, centre(*r.revolver_Speed_Body).y).get(),
                        r.revolver_Speed_All.get()));

    tapAt(centre(*r.revolver_ReloadButton));
    h->advance(500);
    ASSERT_TRUE(r.cylinderIsOpen);
    EXPECT_FALSE(drawn(*r.revolver_Speed_All)) << "an opening alone offers no loader";
    rev.pushRod(1);
    h->touchUp(1);
    h->advance(2000);
    ASSERT_TRUE(drawn(*r.revolver_Speed_All));
    auto offered = platform::visibleBounds(*r.revolver_Speed_All, nullptr);
    EXPECT_GE(offered.x, 0) << "the offered loader lies whole on the stage";
    EXPECT_LE(offered.x + offered.w, h->stage().stageWidth);
    h->clearRecords();
    tapAt(centre(*r.revolver_Speed_Body));
    h->advance(600);
    EXPECT_EQ(count("RevolverShellsSlideIn"), 1) << "the offered loader takes the touch";
    for (auto& round : r.bulletArray) EXPECT_EQ(round->currentFrame(), 1) << "every chamber holds a live round";
    h->advance(1000);
    EXPECT_FALSE(drawn(*r.revolver_Speed_All));
  }
}

// ---------------------------------------------------------------- derringer

struct Derringer {
  HandgunScreens& t;
  weapons::DerringerAll& d;
  // A swipe from a point of an object's own by (dx, dy) of its own units.
  void swipe(const DisplayObject& o, Point at, double dx, double dy) {
    Point a = o.localToGlobal(at), b = o.localToGlobal({at.x + dx, at.y + dy});
    t.h->touchDown(3, a.x, a.y);
    t.slideTo(3, a, b, 4);
    t.h->touchUp(3, b.x, b.y);
    t.h->advance(800);
  }
  void lever() { swipe(*d.mc_hitbox_Lever, {0, -20}, 0, 25); }
  void barrelsUp() { swipe(*d.mc_Barrels, {600, 290}, 0, -95); }
  void barrelsDown() { swipe(*d.mc_Barrels, {600, 100}, 0, 45); }
};

// The frame dips by a tenth of its height while the barrels open and rises as
// they close, from the rest y of the zoom it stands at.
TEST_F(HandgunScreens, DerringerDipsWhileItsBarrelsAreOpen) {
  for (bool lefty : {false, true}) {
    SCOPED_TRACE(lefty ? "left hand" : "right hand");
    auto gun = enter<weapons::DerringerAll>("weapon13", "stage_Derringer", lefty);
    ASSERT_TRUE(gun);
    auto& d = *gun;
    Derringer der{*this, d};
    const double restY = d.y, dip = d.height() / 10;
    der.lever();
    ASSERT_TRUE(d.leverOpen);
    der.barrelsUp();
    ASSERT_TRUE(d.barrelOpen);
    EXPECT_NEAR(d.y, restY + dip, 0.01);
    der.barrelsDown();
    ASSERT_FALSE(d.barrelOpen);
    EXPECT_NEAR(d.y, restY, 0.01);

    // Zoomed out with the barrels open: the closing comes home to the new rest.
    der.barrelsUp();
    tapAt(centre(*h->find("zoomOut")));
    h->advance(1500);
    const double wideY = d.y;
    EXPECT_GT(std::abs(wideY - restY), 5) << "the zoom moved the weapon";
    der.barrelsDown();
    EXPECT_NEAR(d.y, wideY, 0.01);
    const double wideDip = d.height() / 10;  // of the shut weapon, as it opens
    der.barrelsUp();
    EXPECT_NEAR(d.y, wideY + wideDip, 0.01);
    der.barrelsDown();
    EXPECT_NEAR(d.y, wideY, 0.01);
  }
}


// ---------------------------------------------------------------- slide pistols

struct SlidePistol {
  HandgunScreens& t;
  weapons::WeaponClip& g;
  std::shared_ptr<DisplayObject> part(const std::string& path) {
    auto p = g.findByPath(path);
    if (!p) ADD_FAILURE() << "no part " << path;
    return p;
  }
  Point at(const std::string& path) { return HandgunScreens::centre(*part(path)); }
  // The slide's stroke in stage units, home to fully back.
  double strokeDx() {
    return g.localToGlobal({g.chargingHandleOpen - 20, 0}).x - g.localToGlobal({g.chargingHandleClosed, 0}).x;
  }
  void load() {
    t.tapAt(at("mc_hitbox_Reload"));
    t.h->advance(1000);
  }
  void select(const std::string& from, const std::string& to) {
    Point a = at(from), b = at(to);
    t.h->touchDown(7, a.x, a.y);
    t.slideTo(7, a, b, 3);
    t.h->touchUp(7, b.x, b.y);
    t.h->advance(200);
  }
  // A finger takes the slide at p and draws it back, held there; returns how
  // far back the slide went, in its own units.
  double drawBack(Point p, int id = 3) {
    t.h->touchDown(id, p.x, p.y);
    t.slideTo(id, p, {p.x + strokeDx(), p.y}, 10);
    return g.chargingHandleClosed - g.mc_ChargingHandle->x;
  }
  void rack(Point p, int id = 3) {
    drawBack(p, id);
    t.h->touchUp(id);
    t.h->advance(600);
  }
};

// The part of the stage a drawing of the round changes below the slide's lower edge:
// the round drawn over the frame, where no opening of the slide shows it.
int roundPixelsBelowTheSlide(weapons::WeaponClip& g, render::Renderer& r) {
  auto slide = g.findByPath("mc_ChargingHandle.mc_Slide");
  auto b = slide->getBounds(nullptr);
  auto& round = *g.mc_ChamberRound;
  auto& stage = *g.stage();
  auto with = r.renderStage(stage, 1);
  bool was = round.visible;
  round.visible = false;
  auto without = r.renderStage(stage, 1);
  round.visible = was;
  int n = 0;
  for (int y = static_cast<int>(std::ceil(b.y + b.h)) + 2; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x) n += with.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
  return n;
}

// The next round rises from the magazine behind the frame: it shows only in the
// slide's band, through the port or the open action, while the slide is held
// back by hand and through the cycle of each shot.
TEST_F(HandgunScreens, RoundOnItsWayUpIsHiddenBehindTheFrame) {
  struct Case {
    const char* label;
    const char* slot;
    const char* safe;  // the selector's area to slide off, or none
  };
  render::Renderer r(render::overlapOptions());  // exact poses: the two pictures differ only by the round
  for (const Case& c : {Case{"weapon12", "stage_Glock23", nullptr},
                        Case{"weapon11", "stage_Deagle", "mc_ChargingHandle.mc_hitbox_Safe"}}) {
    SCOPED_TRACE(c.label);
    auto gun = enter<weapons::WeaponClip>(c.label, c.slot);
    ASSERT_TRUE(gun);
    SlidePistol p{*this, *gun};
    p.load();
    if (c.safe) p.select(c.safe, "mc_ChargingHandle.mc_hitbox_Semi");
    Point grip = p.at("mc_ChargingHandle.mc_Slide_Hitbox");
    EXPECT_GT(p.drawBack(grip), 100);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(roundPixelsBelowTheSlide(*gun, r), 0) << "slide held back, " << i * 200 << " ms";
      h->advance(200);
    }
    h->touchUp(3);
    h->advance(800);
    for (int shot = 0; shot < 2; ++shot) {
      Point trigger = p.at("mc_hitbox_Trigger");
      h->touchDown(4, trigger.x, trigger.y);
      for (int ms = 0; ms <= 180; ms += 17) {
        EXPECT_EQ(roundPixelsBelowTheSlide(*gun, r), 0) << "shot " << shot << ", " << ms << " ms after";
        h->advance(17);
      }
      h->touchUp(4, trigger.x, trigger.y);
      h->advance(600);
    }
  }
}

// The Kimber's ejection port is slide under a finger, as the 1911's is: a rack
// begun there grabs, draws back with its sound and lets go; on "safe" the grab
// and the let-go sound with no motion.
TEST_F(HandgunScreens, KimberRackBegunOverTheEjectionPort) {
  for (bool safe : {false, true}) {
    SCOPED_TRACE(safe ? "safe" : "semi");
    auto gun = enter<weapons::WeaponClip>("weapon14", "stage_1911Kimber");
    ASSERT_TRUE(gun);
    SlidePistol p{*this, *gun};
    p.load();
    if (!safe) p.select("mc_hitbox_Safe", "mc_hitbox_Semi");
    ASSERT_EQ(gun->firingMode, safe ? "safe" : "semi");
    for (Point port : {Point{400, 165}, Point{430, 175}, Point{462, 188}}) {
      SCOPED_TRACE(::testing::Message() << "at " << port.x << ", " << port.y);
      auto target = h->stage().touchTarget(port.x, port.y);
      EXPECT_TRUE(within(target.get(), gun->mc_ChargingHandle.get())) << "reaches " << (target ? target->name : "");
      h->clearRecords();
      double back = p.drawBack(port);
      h->touchUp(3);
      h->advance(600);
      EXPECT_EQ(count("m4_ChargingHandle_Grab"), 1);
      EXPECT_EQ(count("m4_ChargingHandle_Release"), 1);
      if (safe) {
        EXPECT_DOUBLE_EQ(back, 0) << "the safety holds the slide";
      } else {
        EXPECT_GT(back, 100);
        EXPECT_EQ(count("kim1911_SideBack"), 1);
      }
    }
  }
}

// The 1911's rearmost serrations are the slide's: a touch there leaves the
// hammer as it is and a rack from there draws the slide back; the hammer takes
// a touch on its own drawing.
TEST_F(HandgunScreens, Pistol1911RearSerrationsRackAndTheHammerKeepsItsOwn) {
  auto gun = enter<weapons::WeaponClip>("weapon01", "stage_Pistol");
  ASSERT_TRUE(gun);
  SlidePistol p{*this, *gun};
  p.load();
  p.select("mc_hitbox_Safe", "mc_hitbox_Semi");
  auto hammer = gun->findByPath("mc_CockingHandle");
  for (Point rear : {Point{111, 199}, Point{118, 215}, Point{127, 238}}) {
    SCOPED_TRACE(::testing::Message() << "at " << rear.x << ", " << rear.y);
    auto target = h->stage().touchTarget(rear.x, rear.y);
    EXPECT_TRUE(within(target.get(), gun->mc_ChargingHandle.get())) << "reaches " << (target ? target->name : "");
    double pose = hammer->rotation();
    tapAt(rear);
    h->advance(400);
    EXPECT_DOUBLE_EQ(hammer->rotation(), pose) << "the hammer moved";
    EXPECT_GT(p.drawBack(rear), 100);
    h->touchUp(3);
    h->advance(600);
  }
  double pose = hammer->rotation();
  tapAt(hammer->localToGlobal({-52, -98}));  // the spur's ring
  h->advance(400);
  EXPECT_NE(hammer->rotation(), pose);
}


// Just above the Glock's lever standing on "semi" lies bare slide, though the
// "auto" stop's area is there: a finger coming down there takes the slide. The
// selector still slides from the lever's stop onto the other and back.
TEST_F(HandgunScreens, GlockSlideAboveTheSelectorLeverRacks) {
  for (bool lefty : {false, true}) {
    SCOPED_TRACE(lefty ? "left hand" : "right hand");
    auto gun = enter<weapons::WeaponClip>("weapon12", "stage_Glock23", lefty);
    ASSERT_TRUE(gun);
    SlidePistol p{*this, *gun};
    p.load();
    ASSERT_EQ(gun->firingMode, "semi");
    // Stage (250, 200) at the opening zoom in the right hand.
    Point above = gun->mc_ChargingHandle->localToGlobal({-746, -29});
    auto target = h->stage().touchTarget(above.x, above.y);
    ASSERT_TRUE(target);
    h->clearRecords();
    tapAt(above);
    h->advance(300);
    EXPECT_EQ(gun->firingMode, "semi");
    EXPECT_GT(p.drawBack(above), 100) << "taken at " << target->name;
    h->touchUp(3);
    h->advance(600);
    EXPECT_EQ(gun->firingMode, "semi") << "the rack leaves the selector as it was";
    EXPECT_EQ(count("Glock23_Slide_Back"), 1);

    p.select("mc_ChargingHandle.mc_hitbox_Semi", "mc_ChargingHandle.mc_hitbox_Auto");
    EXPECT_EQ(gun->firingMode, "auto");
    p.select("mc_ChargingHandle.mc_hitbox_Auto", "mc_ChargingHandle.mc_hitbox_Semi");
    EXPECT_EQ(gun->firingMode, "semi");
  }
}

}  // namespace
}  // namespace tarvels::app::testing
