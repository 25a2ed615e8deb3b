#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/weapons/support/weapon_rig.hpp"
#include "weapons/revolvers/register_revolvers.hpp"

namespace tarvels::testing {

using weapons::test::TestDocument;

// A weapon clip set up in its slot of a document on a harness stage.
template <class Clip>
struct ClipFixture {
  explicit ClipFixture(const std::string& slot, double fps, double scale = 0.5, double x = 560,
                       double y = 420, bool accelerometer = true)
      : h(platform::HarnessOptions{.fps = fps, .hasAccelerometer = accelerometer}) {
    weapons::registerRevolverClips(h.runtime().classes);
    doc = std::make_shared<TestDocument>(h.runtime().clock);
    h.stage().addChild(doc);
    // Made as the app makes it: by its row's factory, which hands it its row.
    clip = std::dynamic_pointer_cast<Clip>(h.runtime().classes.create(Clip::kClassName));
    clip->setAccelerometerSource(h.services().accelerometer);
    clip->name = slot;
    clip->x = x;
    clip->y = y;
    clip->scaleX = clip->scaleY = scale;
    doc->addChild(clip);
    doc->slots[slot] = clip;
    clip->setUp();
    clip->updateTarvelStageX();
    clip->updateTarvelStageY();
    h.clearRecords();
  }

  // Stage point of a point in an object's own units.
  platform::Point at(const platform::DisplayObject& o, double lx, double ly) const {
    return o.localToGlobal({lx, ly});
  }
  void down(int id, const platform::DisplayObject& o, double lx, double ly) {
    auto p = at(o, lx, ly);
    h.touchDown(id, p.x, p.y);
  }
  void move(int id, const platform::DisplayObject& o, double lx, double ly) {
    auto p = at(o, lx, ly);
    h.touchMove(id, p.x, p.y);
  }
  void up(int id, const platform::DisplayObject& o, double lx, double ly) {
    auto p = at(o, lx, ly);
    h.touchUp(id, p.x, p.y);
  }
  // A touch on an object's centre.
  void tapCentre(const platform::DisplayObject& o, int id = 1) {
    auto b = o.getBounds(nullptr);
    h.touchDown(id, b.x + b.w / 2, b.y + b.h / 2);
    h.touchUp(id);
  }
  int count(const std::string& sound) const {
    auto s = h.soundsPlayed();
    return static_cast<int>(std::count(s.begin(), s.end(), sound));
  }
  bool played(const std::string& sound) const { return count(sound) > 0; }

  platform::Harness h;
  std::shared_ptr<TestDocument> doc;
  std::shared_ptr<Clip> clip;
};

}  // namespace tarvels::testing
