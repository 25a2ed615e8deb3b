// The status row on every weapon screen, entered as the app enters it: at the
// opening layout it lies over none of the controls the user works nor under
// a shown companion's boards, in either hand, and the left hand shows it where
// the right hand has it, mirrored.
#include <string>

#include "screens/companion.hpp"
#include "tests/app/app_fixture.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::app::testing {
namespace {

using platform::Rect;

class StatusRow : public AppTest {
 protected:
  // The weapon's screen from a fresh store, settled, in the hand asked for.
  std::shared_ptr<weapons::WeaponClip> enter(const weapons::WeaponRow& w, bool left) {
    restart();
    toSelection([left](platform::SettingsStore& st) {
      if (left) st.setInt("leftyFlipData", 1);
    });
    doc().removeAllDisplayChildren();
    doc().gotoScreen(std::string(w.label));
    h->advance(1500);
    return std::dynamic_pointer_cast<weapons::WeaponClip>(doc().slot(std::string(w.clipSlot)));
  }
  // What the eye sees of each listed control (its drawing, or the area where it
  // has none) and of the magazine.
  static std::vector<std::pair<std::string, Rect>> controls(weapons::WeaponClip& clip, const weapons::WeaponRow& w) {
    std::vector<std::pair<std::string, Rect>> out;
    auto add = [&](std::string_view path, bool drawing) {
      if (path.empty()) return;
      auto p = clip.findByPath(std::string(path));
      if (!p || !p->visible) return;
      auto b = drawing ? platform::visibleBounds(*p, nullptr) : p->getBounds(nullptr);
      if (!b.empty) out.emplace_back(std::string(path), b);
    };
    const auto& c = w.controls;
    for (const auto& a : c.touchAreas) add(a.drawing.empty() ? a.area : a.drawing, !a.drawing.empty());
    add(c.handleDrawing, true);
    add(c.belt, true);
    add("mc_Magazine_All", true);  // swiped in where the weapon has one
    return out;
  }
};

TEST_F(StatusRow, CoversNoControlAndIsMirroredWithTheHand) {
  start();
  for (const auto* w : weapons::weaponRows()) {
    if (!w->hasScreen() || w->statusOverlay.empty() || !h->runtime().classes.hasClass(w->clipClass)) continue;
    for (bool left : {false, true}) {
      SCOPED_TRACE(::testing::Message() << w->label << (left ? " left hand" : " right hand"));
      auto clip = enter(*w, left);
      ASSERT_TRUE(clip);
      auto row = doc().getChildByName(std::string(w->statusOverlay));
      ASSERT_TRUE(row);
      const Rect shown = platform::visibleBounds(*row, nullptr);
      auto boxes = controls(*clip, *w);
      if (auto companion = std::dynamic_pointer_cast<screens::Companion>(doc().slot(std::string(w->companion().slot))))
        for (const auto& b : companion->boards()) boxes.emplace_back("the companion's board", b);
      for (const auto& [path, box] : boxes)
        EXPECT_FALSE(shown.intersects(box)) << "over " << path << " at " << box.x << ", " << box.y << " " << box.w << " x " << box.h;
      if (left && !w->handless) {
        // Where the row's own place mirrored covers nothing, it stands there.
        const Rect all = row->getBounds(nullptr);
        const double offset = all.x - row->x;
        const double mirroredX = h->stage().stageWidth - (w->statusX + offset + all.w) - offset;
        Rect there = all;
        there.x = mirroredX + offset;
        bool clear = true;
        for (const auto& [path, box] : boxes) clear = clear && !there.intersects(box);
        if (clear) {
          EXPECT_NEAR(row->x, mirroredX, 1e-6) << "row y " << row->y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tarvels::app::testing
