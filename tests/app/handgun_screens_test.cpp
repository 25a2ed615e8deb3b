// The handguns and revolvers on their screens, entered from the carousel and
// worked by touches at the drawn places.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/app_document.hpp"
#include "tests/app/app_fixture.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/revolvers/derringer_all.hpp"
#include "weapons/revolvers/revolver_all.hpp"

namespace tarvels::app::testing {
namespace {

using platform::DisplayObject;
using platform::Point;

bool within(const DisplayObject* o, const DisplayObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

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

}  // namespace
}  // namespace tarvels::app::testing
