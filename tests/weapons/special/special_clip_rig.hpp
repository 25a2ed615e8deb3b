#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/display.hpp"
#include "tests/weapons/support/touch_rig.hpp"
#include "weapons/special/register_special.hpp"

namespace tarvels::weapons::test {

// A special weapon's clip set up in its slot of a document on a harness
// stage, made by its row's factory as the app makes it, with touches given in
// a part's own units and the sounds it played with their times.
template <class Clip>
struct SpecialClipRig : SlotClipRig<Clip> {
  using SlotClipRig<Clip>::h;
  using SlotClipRig<Clip>::doc;
  using SlotClipRig<Clip>::clip;
  using SlotClipRig<Clip>::at;
  struct Sound {
    std::string name;
    double ms;
    double volume;
  };

  SpecialClipRig(const std::string& slot, double fps, double scale, double x, double y)
      : SlotClipRig<Clip>(registerSpecialClips, platform::HarnessOptions{.fps = fps}, slot, scale, x, y, false) {
    h.clearRecords();
    doc->torch.clear();
  }

  // A straight swipe of dx, dy in the part's own units from one of its points,
  // measured against where the part stood when the finger came down.
  void swipe(const platform::DisplayObject& o, double lx, double ly, double dx, double dy, int id = 3) {
    auto from = at(o, lx, ly), to = at(o, lx + dx, ly + dy);
    h.touchDown(id, from.x, from.y);
    h.touchMove(id, to.x, to.y);
    h.touchUp(id, to.x, to.y);
  }
  platform::Point centreOf(const platform::DisplayObject& o) const { return centre(o); }
  void pressCentre(const platform::DisplayObject& o, int id = 1) {
    auto c = centre(o);
    h.touchDown(id, c.x, c.y);
  }

  // The sounds started since the records were last cleared, with the clock's
  // time of each in ms and the volume it was started at.
  std::vector<Sound> sounds() {
    std::vector<Sound> out;
    for (const auto& e : h.audio().entries())
      if (e.kind == platform::RecorderBackend::Entry::Kind::Start)
        out.push_back({e.name, static_cast<double>(e.time) / 1000.0, e.volume});
    return out;
  }
  // The times (ms) at which a sound started.
  std::vector<double> timesOf(const std::string& sound) {
    std::vector<double> t;
    for (const auto& s : sounds())
      if (s.name == sound) t.push_back(s.ms);
    return t;
  }
  // Shown children of the clip drawn from a symbol.
  std::vector<std::shared_ptr<platform::MovieClip>> shownOf(const std::string& symbol) const {
    std::vector<std::shared_ptr<platform::MovieClip>> out;
    for (const auto& c : clip->children())
      if (auto mc = std::dynamic_pointer_cast<platform::MovieClip>(c);
          mc && mc->visible && mc->symbol() && mc->symbol()->name == symbol)
        out.push_back(mc);
    return out;
  }
  double now() const { return h.nowMs(); }
};

}  // namespace tarvels::weapons::test
