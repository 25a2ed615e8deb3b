#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "accessories/accessory_panel.hpp"
#include "app/app_document.hpp"
#include "platform/core/stage.hpp"
#include "tests/app/app_fixture.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::accessories::testing {

// A weapon screen with its panel, entered from the carousel, worked by taps on
// the panel's drawn buttons.
class PanelTest : public app::testing::AppTest {
 public:
  template <class Panel, class Clip>
  struct Screen {
    std::shared_ptr<Panel> panel;
    std::shared_ptr<Clip> gun;
  };

  // The app from its start to the screen `label`, the store prepared first;
  // the clock stands `settle` ms after the screen's frame.
  template <class Panel, class Clip>
  Screen<Panel, Clip> enter(const std::string& label, const std::string& panelSlot, const std::string& clipSlot,
                            std::function<void(platform::SettingsStore&)> prepare = {}, double settle = 1500) {
    restart();
    toSelection(std::move(prepare));
    return again<Panel, Clip>(label, panelSlot, clipSlot, settle);
  }
  // The screen entered once more in the same app (from the selection it was left for).
  template <class Panel, class Clip>
  Screen<Panel, Clip> again(const std::string& label, const std::string& panelSlot, const std::string& clipSlot,
                            double settle = 1500) {
    h->clearRecords();
    writes.clear();
    watchStore();
    // Left as the selection leaves for a weapon: its own objects (the hints) go first.
    doc().removeAllDisplayChildren();
    doc().gotoScreen(label);
    entered = h->nowMs();
    if (settle > 0) h->advance(settle);
    EXPECT_EQ(this->label(), label);
    Screen<Panel, Clip> s{std::dynamic_pointer_cast<Panel>(doc().slot(panelSlot)),
                          std::dynamic_pointer_cast<Clip>(doc().slot(clipSlot))};
    if (!s.panel) ADD_FAILURE() << "no panel in " << panelSlot;
    if (!s.gun) ADD_FAILURE() << "no clip in " << clipSlot;
    return s;
  }
  // Every store write from now on, key by key.
  void watchStore() {
    store().setObserver({.changed = [this](std::string_view key, const platform::StoreValue*) {
                           writes.push_back(std::string(key));
                         },
                         .flushed = {}});
  }
  int writesOf(const std::string& key) const {
    return static_cast<int>(std::count(writes.begin(), writes.end(), key));
  }
  int count(const std::string& sound) const {
    auto s = h->soundsPlayed();
    return static_cast<int>(std::count(s.begin(), s.end(), sound));
  }
  bool anyPanelSound() const {
    for (const auto& s : h->soundsPlayed())
      if (s.starts_with("accys_")) return true;
    return false;
  }
  // The screen left by its menu's Back, as a user leaves it.
  void leave() {
    h->key(platform::Key::Menu);
    h->advance(100);
    h->key(platform::Key::Back);
    h->advance(100);
  }
  std::string frameOf(const platform::DisplayObject& o) const {
    auto* c = const_cast<platform::DisplayObject&>(o).asMovieClip();
    return c ? c->currentFrameLabel() : "";
  }

  double entered = 0;
  std::vector<std::string> writes;
};

}  // namespace tarvels::accessories::testing
