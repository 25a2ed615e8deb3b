#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/display.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/stage.hpp"
#include "platform/sound/sound_channel.hpp"
#include "clip_sounds.hpp"

namespace tarvels::weapons {

class WeaponDocument;

// The contract that every weapon clip offers to its screen's controller, the
// accessory panels, the mini-games, the tutorials and the link. Fields are
// public and written directly by those callers; each clip class uses the ones
// its mechanism has and leaves the others alone.
class WeaponClip : public platform::MovieClip {
 public:
  explicit WeaponClip(const std::string& symbolName);
  ~WeaponClip() override;

  std::shared_ptr<WeaponClip> selfClip() {
    return std::static_pointer_cast<WeaponClip>(shared_from_this());
  }
  std::weak_ptr<WeaponClip> weakClip() { return selfClip(); }

  // ---- settings written by the controller
  int magazineCapacity = 0;
  double bulletCount = 0;
  bool autoReload = false;
  bool simulateJams = true;
  bool enableCameraFlash = false;
  bool enableFlashPulsate = false;
  bool simulateSmokeEffects = true;
  bool useAccelerometer = true;
  bool simulateOverHeating = true;
  bool unlimitedAmmo = false;
  bool roundHasEjected = false;
  bool holdingGrip = false;
  bool silencerEquiped = false;
  // Written by accessory panels; no clip reads them.
  bool suppressorEquiped = false;
  bool gripEquiped = false;
  bool compensatorEquiped = false;

  // ---- state read by the status icons and the games
  std::string firingMode = "safe";
  bool magazineInGun = false;
  bool boltReleaseEngaged = false;
  bool isCocked = false;
  bool rifleIsJammed = false;
  std::shared_ptr<platform::MovieClip> mc_ChamberRound;    // null where the clip has none
  std::shared_ptr<platform::MovieClip> mc_ChargingHandle;  // null where the clip has none

  // ---- geometry recorded at set-up
  double chargingHandleClosed = 0, chargingHandleOpen = 0;
  double boltClosedX = 0, boltOpenX = 0;
  double magazineInitialX = 0, magazineInitialY = 0, magazineInitialRotation = 0;
  double magazineStagingX = 0, magazineStagingY = 0, magazineStagingRotation = 0;
  double triggerInitialX = 0;
  double stagingBulletY = 0;
  double chamberBulletX = 0, chamberBulletY = 0, chamberBulletHeight = 0, chamberBulletRotation = 0;

  // ---- mechanism flags the shared effects read
  bool triggerTouched = false;
  bool manualEject = false;
  bool repeatCycle = false;
  double jamPerecentage = 0;

  // The main sound channel: the shot, and the bounce of a landing case.
  std::shared_ptr<platform::SoundChannel> SoundChannel1;
  ClipSounds sounds;

  // ---- lifecycle and common operations
  // Runs once, with the clip in the display tree, before anyone writes its fields.
  virtual void setUp() = 0;
  // The clip's cleanup under its own name (killAllEventMonitorsPistol, ...). Idempotent.
  virtual void runCleanup() = 0;
  virtual void unloadMagazine() {}
  virtual void reloadMagazine() {}
  virtual void updateTarvelStageX() {}
  virtual void updateTarvelStageY() {}
  virtual void updateLeftFlipState() {}
  virtual void stopBarrelSmokeAnimation() {}
  // Lets go of whatever a finger holds (trigger, slide, a held control) as though
  // it had lifted: the screen calls it when the menu opens, the weapon is hidden
  // or the screen is left, since the lift may then never reach the clip.
  virtual void releaseHeldControls() {}

  // The document object this clip works with: an explicit one, else the nearest
  // ancestor that is one; null when there is none (a clip on a bare stage).
  WeaponDocument* document() const;
  void setDocument(std::weak_ptr<WeaponDocument> doc) { explicitDocument_ = std::move(doc); }

  // Plays a sound on the main channel.
  void playOnMain(const std::string& sound);

  // The running app's tweens and delayed calls.
  static platform::TweenEngine& tweens() { return platform::Runtime::get().tweens; }
  // A callback that runs f on this clip, as its own class, only while the clip lives.
  template <class Clip, class F>
  std::function<void()> ifAlive(F f) {
    return [w = weakClip(), f = std::move(f)] {
      if (auto c = w.lock()) f(static_cast<Clip&>(*c));
    };
  }

 private:
  std::weak_ptr<WeaponDocument> explicitDocument_;
};

}  // namespace tarvels::weapons
