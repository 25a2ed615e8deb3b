#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/weapons/support/touch_rig.hpp"
#include "weapons/revolvers/register_revolvers.hpp"

namespace tarvels::testing {

using weapons::test::TestDocument;

// A revolver family clip set up in its slot of a document on a harness stage.
template <class Clip>
struct ClipFixture : weapons::test::SlotClipRig<Clip> {
  explicit ClipFixture(const std::string& slot, double fps, double scale = 0.5, double x = 560,
                       double y = 420, bool accelerometer = true)
      : weapons::test::SlotClipRig<Clip>(weapons::registerRevolverClips,
                                         platform::HarnessOptions{.fps = fps, .hasAccelerometer = accelerometer},
                                         slot, scale, x, y, true) {
    this->clip->updateTarvelStageY();
    this->h.clearRecords();
  }
};

}  // namespace tarvels::testing
