/*
 * Assembles the program on a services bundle: device layer, registry, links, then the document,
 * which is put on the stage and started at frame 1. Registry rows and allowed links are in place
 * before the document exists.
 */
#include "app.hpp"

#include "links.hpp"
#include "platform/base/log.hpp"
#include "platform/symbols/symbol_loader.hpp"

namespace tarvels::app {

App::App(platform::Services& services, AppOptions options) : services_(services) {
  if (options.device) {
    device_ = options.device;
  } else {
    // The bundle's torch is dereferenced on this path only, so a bundle without one needs
    // options.device.
    ownedDevice_ = std::make_unique<PlatformDevice>(services.device, *services.torch);
    device_ = ownedDevice_.get();
  }
  addModuleRows(registry_, services);
  // A carousel whose positions have a gap or a repeat fails here, at start.
  carousel();
  if (options.extraRows) options.extraRows(registry_);

  auto linksFile = options.linksFile;
  if (linksFile.empty() && !services.assetDir().empty()) linksFile = services.assetDir() / "config" / "links.json";

  AppContext ctx;
  ctx.runtime = &services.runtime;
  ctx.device = device_;
  ctx.deviceEvents = &services.device;
  ctx.registry = &registry_;
  // The edition is a build constant; its links are read before the document starts.
  ctx.links = linksFile.empty() ? Links{} : loadLinks(linksFile, 2);
  {
    const Links& l = ctx.links;
    std::vector<std::string> allowed;
    for (const auto* u : {&l.crossSellLink, &l.rateLink, &l.tarvelsTundroLink, &l.tarvelsLumorLink, &l.faceBookLink,
                          &l.twitterLink, &l.partnerStoreLink})
      if (!u->empty()) allowed.push_back(*u);
    // Empty links are left out, so an unset link never enters the device's list.
    device_->setAllowedLinks(std::move(allowed));
  }
  platform::Services* s = &services;
  // Captures a plain pointer to the bundle, which must still live when frame 1 opens the store.
  ctx.openStore = [s] { return s->openStore("tarvels"); };
  document_ = AppDocument::create(std::move(ctx));
  services.runtime.stage->addChild(document_);
  document_->gotoAndPlay(1);
}

App::~App() {
  if (document_) {
    document_->removeFromParent();
    services_.runtime.tweens.killAll();
  }
}

}  // namespace tarvels::app
