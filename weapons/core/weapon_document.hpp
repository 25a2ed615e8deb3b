#pragma once
#include <memory>
#include <string>

#include "link_command.hpp"

namespace tarvels::platform {
class DisplayObject;
}

namespace tarvels::weapons {

// What a weapon clip needs of the app's document object. The app's document
// implements it; a clip finds it among its ancestors in the display tree, so
// the weapons never depend on the app.
class WeaponDocument {
 public:
  virtual ~WeaponDocument() = default;

  // The camera torch. The document acts only while it holds the camera.
  virtual void turnOnFlash() = 0;
  virtual void turnOffFlash() = 0;

  // Bounds of a thrown case's smoke trail (the document's maxBulletsSpawned and maxSmokePuffsShells).
  virtual double bulletsSpawnedLimit() const { return 4; }
  virtual double smokePuffsShellsLimit() const { return 10; }

  // The hand grenade's fuse in whole seconds (the document's delayTimeGrenade),
  // which the grenade screen writes; read at every reset and at arming.
  virtual int delayTimeGrenade() const { return 5; }

  // The object held in a named slot ("stage_Pistol", "acc_Menu_Kim1911_All", ...),
  // or null. A weapon's own slot holds the weapon; the recoil moves that object.
  virtual std::shared_ptr<platform::DisplayObject> slotObject(const std::string& slot) const = 0;

  // Posts a command to the linked devices (the clip's commandType and
  // sendCommand()). The document passes it to its link controller, which sends
  // only while the link is live; a clip posts only while its mollrakeEnabled is
  // set, and never a command it received.
  virtual void postLinkCommand(LinkCommand) {}
};

// The nearest ancestor of o that is a WeaponDocument, or null.
WeaponDocument* findWeaponDocument(const platform::DisplayObject& o);

}  // namespace tarvels::weapons
