#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/harness/harness.hpp"
#include "tests/weapons/support/weapon_rig.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/core/weapon_row.hpp"

namespace tarvels::weapons::test {

// One zoom preset of a screen: where the clip's origin stands and its shown width.
struct Zoom {
  const char* name;
  double x, y, width;
};

// What keeps the row's shown touch areas from taking a fingertip (40 stage
// units) at their drawn centres, with the clip placed by the zoom in the right
// hand and, for a screen that mirrors it, in the left: each fault names the
// area, the hand and why.
inline std::vector<std::string> fingertipFaults(platform::Harness& h, WeaponClip& clip, const WeaponRow& row,
                                                const Zoom& z, bool mirrored = true) {
  constexpr double kFinger = 40;
  std::vector<std::string> faults;
  const double stageWidth = h.stage().stageWidth;
  for (bool left : {false, true}) {
    if (left && !mirrored) break;
    clip.scaleX = 1;
    clip.setWidth(z.width);
    clip.scaleY = clip.scaleX;
    if (left) clip.scaleX = -clip.scaleX;
    clip.x = left ? stageWidth - z.x : z.x;
    clip.y = z.y;
    const std::string hand = left ? "left hand" : "right hand";
    for (const auto& a : row.controls.touchAreas) {
      auto area = clip.findByPath(std::string(a.area));
      if (!area) {
        faults.push_back(std::string(a.area) + ": missing");
        continue;
      }
      if (!area->visible) continue;
      auto b = area->getBounds(nullptr);
      if (std::min(b.w, b.h) < kFinger)
        faults.push_back(std::string(a.area) + ", " + hand + ": " + std::to_string(b.w) + " x " + std::to_string(b.h));
      auto c = centre(*area);
      if (c.x < 0 || c.x > stageWidth || c.y < 0 || c.y > h.stage().stageHeight)
        faults.push_back(std::string(a.area) + ", " + hand + ": off the stage");
      std::string missed;  // one fault an area and hand is enough
      for (double fx : {-0.5, 0.0, 0.5})
        for (double fy : {-0.5, 0.0, 0.5}) {
          auto target = h.stage().touchTarget(c.x + fx * (kFinger - 2), c.y + fy * (kFinger - 2));
          bool inside = false;
          for (const platform::DisplayObject* o = target.get(); o; o = o->parent()) inside |= o == area.get();
          if (!inside && missed.empty()) missed = target ? target->name : std::string("nothing");
        }
      if (!missed.empty()) faults.push_back(std::string(a.area) + ", " + hand + ": a fingertip reaches " + missed);
    }
  }
  return faults;
}

}  // namespace tarvels::weapons::test
