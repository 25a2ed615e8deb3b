#pragma once
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/weapons/support/weapon_rig.hpp"

namespace tarvels::weapons::test {

// A harness worked by touches given in a part's own units or on its centre,
// with counts of the sounds it played: what the rigs whose tests name points
// on a part's drawing (revolvers, special weapons) stand on.
struct TouchRig {
  explicit TouchRig(const platform::HarnessOptions& options) : h(options) {}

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
    auto c = centre(o);
    h.touchDown(id, c.x, c.y);
    h.touchUp(id, c.x, c.y);
  }
  int count(const std::string& sound) const {
    auto s = h.soundsPlayed();
    return static_cast<int>(std::count(s.begin(), s.end(), sound));
  }
  bool played(const std::string& sound) const { return count(sound) > 0; }

  platform::Harness h;
};

// A weapon clip made by its row's factory as the app makes it (which hands it
// its row), placed and scaled in its slot of a document on the stage and set
// up there; the family's rig adds what its tests say in their own terms.
template <class Clip>
struct SlotClipRig : TouchRig {
  // withAccelerometer: the clip is given the harness's accelerometer.
  template <class RegisterClips>
  SlotClipRig(RegisterClips registerClips, const platform::HarnessOptions& options, const std::string& slot,
              double scale, double x, double y, bool withAccelerometer)
      : TouchRig(options) {
    registerClips(h.runtime().classes);
    doc = std::make_shared<TestDocument>(h.runtime().clock);
    h.stage().addChild(doc);
    clip = std::dynamic_pointer_cast<Clip>(h.runtime().classes.create(Clip::kClassName));
    if (!clip) throw std::runtime_error("no clip class " + std::string(Clip::kClassName));
    if (withAccelerometer) clip->setAccelerometerSource(h.services().accelerometer);
    clip->name = slot;
    clip->x = x;
    clip->y = y;
    clip->scaleX = clip->scaleY = scale;
    doc->addChild(clip);
    doc->slots[slot] = clip;
    clip->setUp();
    clip->updateTarvelStageX();
  }

  std::shared_ptr<TestDocument> doc;
  std::shared_ptr<Clip> clip;
};

}  // namespace tarvels::weapons::test
