#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/display.hpp"
#include "platform/peer/peer_group.hpp"
#include "weapons/core/link_command.hpp"

namespace tarvels::platform {
class Services;
}
namespace tarvels::weapons {
struct WeaponRow;
}

namespace tarvels::app {

class AppDocument;

// How the shell makes one object of a weapon screen: construct it (drawn parts
// only), then the explicit set-up, and the cleanup the shell's stand-in screen
// calls when it leaves (a real screen's controller tears down by itself).
struct PartFactory {
  std::function<std::shared_ptr<platform::DisplayObject>()> create;
  std::function<void(platform::DisplayObject&)> setUp;
  std::function<void(platform::DisplayObject&)> cleanup;
};

// What the shell knows of the link controller: the object (a MollrakeExample
// of the link module), how to point it at a clip and the row of its screen,
// how a clip's command reaches it, what the shell does to it when a weapon
// screen is left, and who is told its lines (the runner).
struct LinkController {
  std::shared_ptr<void> object;
  std::function<void(const std::shared_ptr<platform::DisplayObject>& clip, const weapons::WeaponRow& row)> pointAt;
  std::function<void(weapons::LinkCommand)> send;
  std::function<void()> screenLeft;
  std::function<void(bool on)> applyOption;  // the screen's link option applied
  std::function<void(platform::PeerObserver)> observe;
  explicit operator bool() const { return object != nullptr; }
};

// The rows later modules add: weapon clips and companions by class name,
// screen builders by weapon label, the link controller. A class without a row
// falls back to the runtime's class registry (a registered class, else a
// generic clip of the drawing of that name).
class ScreenRegistry {
 public:
  void addClip(const std::string& className, PartFactory f) { clips_[className] = std::move(f); }
  void addCompanion(const std::string& className, PartFactory f) { companions_[className] = std::move(f); }
  void addBuilder(const std::string& label, std::function<void(AppDocument&)> build) {
    builders_[label] = std::move(build);
  }
  void setLinkFactory(std::function<LinkController()> f) { link_ = std::move(f); }

  const PartFactory* clip(std::string_view className) const { return find(clips_, className); }
  const PartFactory* companion(std::string_view className) const { return find(companions_, className); }
  const std::function<void(AppDocument&)>* builder(std::string_view label) const {
    auto it = builders_.find(label);
    return it == builders_.end() ? nullptr : &it->second;
  }
  const std::function<LinkController()>& linkFactory() const { return link_; }

 private:
  template <class M>
  static const PartFactory* find(const M& m, std::string_view k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : &it->second;
  }
  std::map<std::string, PartFactory, std::less<>> clips_;
  std::map<std::string, PartFactory, std::less<>> companions_;
  std::map<std::string, std::function<void(AppDocument&)>, std::less<>> builders_;
  std::function<LinkController()> link_;
};

// The one place where the weapon, screen, link, accessory, game and tutorial
// modules add their rows; each later module adds its lines here.
void addModuleRows(ScreenRegistry& registry, platform::Services& services);

}  // namespace tarvels::app
