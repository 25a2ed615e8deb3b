#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/display.hpp"
#include "tests/weapons/support/weapon_rig.hpp"
#include "weapons/special/register_special.hpp"

namespace tarvels::weapons::test {

// A special weapon's clip set up in its slot of a document on a harness
// stage, made by its row's factory as the app makes it, with touches given in
// a part's own units and the sounds it played with their times.
template <class Clip>
struct SpecialClipRig {
  struct Sound {
    std::string name;
    double ms;
    double volume;
  };

  SpecialClipRig(const std::string& slot, double fps, double scale, double x, double y)
      : h(platform::HarnessOptions{.fps = fps}) {
    registerSpecialClips(h.runtime().classes);
    doc = std::make_shared<TestDocument>(h.runtime().clock);
    h.stage().addChild(doc);
    clip = std::dynamic_pointer_cast<Clip>(h.runtime().classes.create(Clip::kClassName));
    if (!clip) throw std::runtime_error("no clip class " + std::string(Clip::kClassName));
    clip->name = slot;
    clip->x = x;
    clip->y = y;
    clip->scaleX = clip->scaleY = scale;
    doc->addChild(clip);
    doc->slots[slot] = clip;
    clip->setUp();
    clip->updateTarvelStageX();
    h.clearRecords();
    doc->torch.clear();
  }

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
  // A straight swipe of dx, dy in the part's own units from one of its points,
  // measured against where the part stood when the finger came down.
  void swipe(const platform::DisplayObject& o, double lx, double ly, double dx, double dy, int id = 3) {
    auto from = at(o, lx, ly), to = at(o, lx + dx, ly + dy);
    h.touchDown(id, from.x, from.y);
    h.touchMove(id, to.x, to.y);
    h.touchUp(id, to.x, to.y);
  }
  platform::Point centreOf(const platform::DisplayObject& o) const { return centre(o); }
  void tapCentre(const platform::DisplayObject& o, int id = 1) {
    auto c = centre(o);
    h.touchDown(id, c.x, c.y);
    h.touchUp(id, c.x, c.y);
  }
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
  int count(const std::string& sound) const {
    auto s = h.soundsPlayed();
    return static_cast<int>(std::count(s.begin(), s.end(), sound));
  }
  bool played(const std::string& sound) const { return count(sound) > 0; }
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

  platform::Harness h;
  std::shared_ptr<TestDocument> doc;
  std::shared_ptr<Clip> clip;
};

}  // namespace tarvels::weapons::test
