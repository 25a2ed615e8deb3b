#pragma once
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/harness/harness.hpp"
#include "platform/sensors/scripted_accelerometer.hpp"
#include "platform/symbols/symbol_loader.hpp"
#include "weapons/core/accelerometer_pair.hpp"
#include "weapons/core/round_frames.hpp"
#include "weapons/core/weapon_document.hpp"
#include "weapons/core/weapon_row.hpp"

// What every weapon test stands on: the document a clip talks to, the weapon
// drawings, scripted random draws and a few helpers. The family rigs
// (pistol_rig.hpp, gen2_rig.hpp, revolver_fixture.hpp) add only what their
// weapons' tests say in their own terms.
namespace tarvels::weapons {
// A row as a parameterised case shows it in a test list: by its clip class.
inline void PrintTo(const WeaponRow* row, std::ostream* os) { *os << row->clipClass; }
}  // namespace tarvels::weapons

namespace tarvels::weapons::test {

// A stand-in for the app's document: it holds the weapon's slot and records
// the torch calls with their times.
class TestDocument : public platform::Sprite, public WeaponDocument {
 public:
  struct TorchCall {
    bool on;
    double ms;
  };
  explicit TestDocument(platform::Scheduler& clock) : clock_(clock) {}
  void turnOnFlash() override { torch.push_back({true, clock_.now() / 1000.0}); }
  void turnOffFlash() override { torch.push_back({false, clock_.now() / 1000.0}); }
  int delayTimeGrenade() const override { return fuse; }
  std::shared_ptr<platform::DisplayObject> slotObject(const std::string& slot) const override {
    auto it = slots.find(slot);
    return it == slots.end() ? nullptr : it->second.lock();
  }
  // The torch calls in order, as "on" and "off".
  std::vector<std::string> torchSteps() const {
    std::vector<std::string> steps;
    for (const auto& t : torch) steps.push_back(t.on ? "on" : "off");
    return steps;
  }
  void postLinkCommand(LinkCommand c) override { posted.push_back(c); }
  std::vector<TorchCall> torch;
  std::vector<LinkCommand> posted;  // the link commands the clip posted, in order
  int fuse = 5;  // the grenade's fuse, as the document holds it
  std::map<std::string, std::weak_ptr<platform::DisplayObject>> slots;

 private:
  platform::Scheduler& clock_;
};

// The weapon drawings' files as read, each named by its path: a test may edit
// one before loading them.
inline std::vector<platform::SymbolSource> weaponSymbolSources() {
  std::vector<platform::SymbolSource> sources;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(TARVELS_ASSET_DIR) / "symbols")) {
    auto name = e.path().filename().string();
    if (name.rfind("weapons_", 0) != 0 || e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    sources.push_back({e.path().string(), ss.str()});
  }
  return sources;
}
// The text of one of them, by file name ("weapons_mp9.json").
inline std::string& weaponSourceText(std::vector<platform::SymbolSource>& sources, const std::string& file) {
  for (auto& s : sources)
    if (std::filesystem::path(s.name).filename() == file) return s.text;
  throw std::out_of_range("no weapon drawing " + file);
}

// The drawing's text with the x of the first child named `part` after the
// text `after` (a symbol's key, or nothing: the first in the file) set to x.
inline std::string withPartX(std::string text, const std::string& part, const std::string& x,
                             const std::string& after = {}) {
  auto at = after.empty() ? 0 : text.find(after);
  at = text.find("\"name\": \"" + part + "\"", at);
  at = text.find("\"x\": ", at) + 5;
  text.replace(at, text.find_first_of(",}", at) - at, x);
  return text;
}

// Loads the weapon drawings into the harness, unless its services loaded them.
inline void loadWeaponAssets(platform::Harness& h) {
  if (h.runtime().symbols.has("pistol1911All_1p4")) return;
  auto sources = weaponSymbolSources();
  auto r = platform::loadSymbolSources(sources, h.runtime().symbols, &h.runtime().classes);
  ASSERT_TRUE(r.ok()) << r.message();
}

// Random draws scripted in order, then a steady value.
class ScriptedRandom {
 public:
  void install(platform::Random& r) {
    r.setSource([this] {
      if (queue_.empty()) return rest;
      double v = queue_.front();
      queue_.pop_front();
      return v;
    });
  }
  void push(std::initializer_list<double> values) { queue_.insert(queue_.end(), values); }
  double rest = 0.5;

 private:
  std::deque<double> queue_;
};

inline platform::Point centre(const platform::DisplayObject& o) {
  auto b = o.getBounds(nullptr);
  return {b.x + b.w / 2, b.y + b.h / 2};
}

// Whether o (a touch's target) is ancestor or lies inside it.
inline bool within(const platform::DisplayObject* o, const platform::DisplayObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// A row's text (names, paths) as the display tree takes it.
inline std::string str(std::string_view s) { return std::string(s); }

inline std::vector<std::string> names(const platform::RecorderBackend& audio) { return audio.played(); }

inline int count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

}  // namespace tarvels::weapons::test
