// What every rifle row's controls keep, on the clip alone: made by its row's
// class at its screen's opening layout and worked through the touches its row
// names. Where the controls lie against their drawings, at every zoom and in
// both hands, the contract tests check on each rifle's screen.
#include <gtest/gtest.h>

#include <functional>

#include "platform/harness/harness.hpp"
#include "tests/weapons/support/weapon_rig.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/rifles/register_rifles.hpp"
#include "weapons/rifles/rifle_rows.hpp"

namespace tarvels::weapons::test {
namespace {

using platform::DisplayObject;
using platform::Point;

struct RowClip {
  platform::Harness h;
  std::shared_ptr<TestDocument> doc;
  std::shared_ptr<WeaponClip> clip;

  explicit RowClip(const WeaponRow& row) {
    registerRifleClips(h.runtime().classes);
    doc = std::make_shared<TestDocument>(h.runtime().clock);
    h.stage().addChild(doc);
    clip = std::dynamic_pointer_cast<WeaponClip>(h.runtime().classes.create(str(row.clipClass)));
    if (!clip) return;
    clip->setAccelerometerSource(h.services().accelerometer);
    clip->name = str(row.clipSlot);
    doc->slots[str(row.clipSlot)] = clip;
    doc->addChildAt(clip, 0);
    clip->setUp();
    // The screen's opening layout, in the right hand.
    const auto& z = row.zoomTightAtStart ? row.tight : row.wide;
    clip->setWidth(z.width);
    clip->setHeight(z.height);
    clip->x = z.x;
    clip->y = z.y;
    clip->updateTarvelStageX();
    clip->magazineCapacity = row.normalCapacity;
    clip->reloadMagazine();
    h.advance(1000);
  }
  std::shared_ptr<DisplayObject> part(std::string_view path) {
    auto p = clip->findByPath(str(path));
    if (!p) ADD_FAILURE() << "no part " << path;
    return p;
  }
};

std::vector<const WeaponRow*> builtRows() {
  std::vector<const WeaponRow*> out;
  for (const auto* row : rifleRows())
    if (row->make) out.push_back(row);
  return out;
}

// One case per built rifle row, so ctest runs them side by side.
class RifleControls : public ::testing::TestWithParam<const WeaponRow*> {};

// The trigger's drawing stays pulled while its own finger is down, whatever
// another finger does, and is let go by the screen's release as by a lift.
TEST_P(RifleControls, TriggerStaysPulledByItsOwnFingerUntilReleased) {
  {
    const auto* row = GetParam();
    SCOPED_TRACE(str(row->clipClass));
    RowClip r(*row);
    ASSERT_TRUE(r.clip);
    const auto& c = row->controls;
    if (!c.selector.empty()) {
      auto a = centre(*r.part(c.selector.front().area)), b = centre(*r.part(c.selector.back().area));
      r.h.touchDown(7, a.x, a.y);
      r.h.touchMove(7, b.x, b.y);
      r.h.touchUp(7, b.x, b.y);
      r.h.advance(200);
    }
    std::string_view drawingPath;
    for (const auto& a : c.touchAreas)
      if (a.area == c.trigger) drawingPath = a.drawing;
    ASSERT_FALSE(drawingPath.empty());
    auto drawing = r.part(drawingPath);
    auto rest = drawing->localMatrix();
    auto at = centre(*r.part(c.trigger));
    r.h.touchDown(5, at.x, at.y);
    r.h.advance(200);
    auto pulled = drawing->localMatrix();
    ASSERT_NE(pulled.b, rest.b) << "the press draws no pull";
    r.h.touchDown(2, 512, 590);
    r.h.touchUp(2, 512, 590);
    r.h.touchDown(2, 512, 590);
    r.h.touchMove(2, at.x + 3, at.y + 3);
    r.h.touchUp(2, at.x + 3, at.y + 3);
    r.h.advance(300);
    EXPECT_EQ(drawing->localMatrix().b, pulled.b) << "let go by another finger";
    r.clip->releaseHeldControls();
    r.h.advance(300);
    EXPECT_EQ(drawing->localMatrix().b, rest.b) << "kept after the release";
    r.h.touchUp(5, at.x, at.y);
  }
}

// Cleanup run twice leaves nothing that reaches the clip: no listener on its
// parts or the stage, nothing it runs, and no touch afterwards sounds or moves anything.
TEST_P(RifleControls, CleanupTwiceLeavesNothingThatReachesTheClip) {
  {
    const auto* row = GetParam();
    SCOPED_TRACE(str(row->clipClass));
    platform::Harness probe;
    std::size_t bare = probe.stage().listenerCount();
    RowClip r(*row);
    ASSERT_TRUE(r.clip);
    std::vector<Point> places;
    std::function<void(DisplayObject&)> each = [&](DisplayObject& o) {
      if (auto* k = o.asContainer())
        for (const auto& c : k->children()) {
          if (!c->name.empty() && c->visible) places.push_back(centre(*c));
          each(*c);
        }
    };
    each(*r.clip);
    auto touchEverywhere = [&] {
      for (const auto& p : places) {
        r.h.touchDown(2, p.x, p.y);
        r.h.touchMove(2, p.x + 40, p.y - 20);
        r.h.touchUp(2, p.x + 40, p.y - 20);
      }
      r.h.shake();
      r.h.advance(300);
    };
    touchEverywhere();
    r.clip->runCleanup();
    r.clip->runCleanup();
    EXPECT_EQ(r.h.runtime().tweens.countOf(r.clip->owner()), 0u);
    EXPECT_EQ(r.h.stage().listenerCount(), bare);
    std::function<void(DisplayObject&)> quiet = [&](DisplayObject& o) {
      EXPECT_EQ(o.listenerCount(), 0u) << o.name;
      if (auto* k = o.asContainer())
        for (const auto& c : k->children()) quiet(*c);
    };
    quiet(*r.clip);
    r.h.advance(3000);
    r.h.audio().clear();
    double rounds = r.clip->bulletCount;
    touchEverywhere();
    r.h.advance(3000);
    EXPECT_EQ(r.h.audio().played(), std::vector<std::string>{});
    EXPECT_EQ(r.clip->bulletCount, rounds);
  }
}

TEST(RifleRows, EveryRifleRowIsBuilt) {
  EXPECT_EQ(builtRows().size(), rifleRows().size()) << "a rifle row without its clip is checked nowhere here";
}

INSTANTIATE_TEST_SUITE_P(Rows, RifleControls, ::testing::ValuesIn(builtRows()),
                         [](const ::testing::TestParamInfo<const WeaponRow*>& i) { return i.param->clipClass; });

}  // namespace
}  // namespace tarvels::weapons::test
