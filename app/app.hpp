#pragma once
#include <filesystem>
#include <memory>

#include "app_document.hpp"
#include "device_layer.hpp"
#include "platform/services/services.hpp"
#include "screen_registry.hpp"

namespace tarvels::app {

struct AppOptions {
  // The device layer; null: the services bundle's device services and torch.
  DeviceLayer* device = nullptr;
  // assets/config/links.json; empty: <services' asset folder>/config/links.json.
  std::filesystem::path linksFile;
  // Extra rows on top of those every module adds (tests register stand-ins here).
  std::function<void(ScreenRegistry&)> extraRows;
};

// What a host runs: builds the registry, creates the document on the stage and
// starts its first frame. Construct it on a live Services bundle; destroy it
// before the bundle.
class App {
 public:
  explicit App(platform::Services& services, AppOptions options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  AppDocument& document() { return *document_; }
  std::shared_ptr<AppDocument> documentPtr() { return document_; }
  ScreenRegistry& registry() { return registry_; }
  DeviceLayer& device() { return *device_; }
  // The platform tells the app it went to the background or came back.
  void activate() { document_->stage_activateFlashHandler(); }
  void deactivate() { document_->stage_deactivateFlashHandler(); }

 private:
  platform::Services& services_;
  std::unique_ptr<PlatformDevice> ownedDevice_;
  DeviceLayer* device_ = nullptr;
  ScreenRegistry registry_;
  std::shared_ptr<AppDocument> document_;
};

}  // namespace tarvels::app
