#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/core/display.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/stage.hpp"
#include "platform/sensors/accelerometer.hpp"
#include "platform/sound/sound_channel.hpp"
#include "platform/tween/owner_scope.hpp"
#include "clip_sounds.hpp"
#include "link_command.hpp"
#include "status_facts.hpp"
#include "status_icons.hpp"

namespace tarvels::weapons {

class WeaponDocument;
struct WeaponRow;

namespace detail {
// The classes of a handler's parameters: listen() hands the clip to the
// handler as its first parameter's class and the event as its second's (an
// event of another class is not passed on).
template <class M>
struct HandlerParameters;
template <class C, class R, class A, class B>
struct HandlerParameters<R (C::*)(A, B) const> {
  using Clip = std::remove_cvref_t<A>;
  using Event = std::remove_cvref_t<B>;
};
}  // namespace detail

// A part that shows but takes no touches, neither itself nor its children.
inline void untouchable(platform::DisplayObject& o) {
  o.mouseEnabled = false;
  if (auto* c = o.asContainer()) c->mouseChildren = false;
}

// What the screen hands a clip with the unlimited-ammunition option: its
// row's capacities and the companion panel's magazine choice (1 standard, 2
// extended; 0 where no panel offers one).
struct AmmoCapacities {
  int normal = 0;     // unlimited off
  int unlimited = 0;  // unlimited on
  int panelMagazine = 0;
};

// The contract that every weapon clip offers to its screen's controller, the
// accessory panels, the mini-games, the tutorials and the link. Fields are
// public and written directly by those callers; each clip class uses the ones
// its mechanism has and leaves the others alone.
class WeaponClip : public platform::MovieClip {
 public:
  // The drawing of that name in rt's library; the clip is rt's for good.
  WeaponClip(platform::Runtime& rt, const std::string& symbolName);
  ~WeaponClip() override;

  std::shared_ptr<WeaponClip> selfClip() {
    return std::static_pointer_cast<WeaponClip>(shared_from_this());
  }

  // ---- settings written by the controller
  int magazineCapacity = 0;
  double bulletCount = 0;
  bool autoReload = false;
  bool simulateJams = true;
  // N of the jam roll where the clip's odds can be set (the Desert Eagle's;
  // the shoot/don't-shoot game writes it); 0 where they are fixed.
  double jamFrequency = 0;
  bool enableCameraFlash = false;
  bool enableFlashPulsate = false;
  bool simulateSmokeEffects = true;
  bool useAccelerometer = true;
  bool simulateOverHeating = true;
  bool unlimitedAmmo = false;
  bool mollrakeEnabled = false;  // the link option: the clip posts its commands only while set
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
  // True while the magazine drops out or slides in: neither seated nor out, so
  // the screen neither fills nor cuts its rounds.
  bool magazineIsAnimating = false;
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
  ClipSounds sounds{*this};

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
  // The steadier of the two recoils applies: by default while a grip holds the
  // weapon; a folding stock or a rest decides it on other weapons.
  virtual bool steadierRecoil() const { return holdingGrip; }
  virtual void stopBarrelSmokeAnimation() {}
  // ---- what an accessory panel asks of its weapon
  // The two-handed hold the panel's parts give; a clip with a grip area of its
  // own keeps the hold of a finger still on it.
  virtual void holdFromPanel(bool held) { holdingGrip = held; }
  // A folding stock taken off is folded back.
  virtual void foldStock() {}
  // The short barrel or tube (true) or the long one.
  virtual void setShortVersion(bool /*shortVersion*/) {}
  // The chamber may show the next round live (after a stroke, or as a magazine
  // arrives or leaves): not while a stuck or fired case still stands in it.
  virtual bool chamberShowsNextRound() const { return !rifleIsJammed; }
  // What a part that kicks its host (the under-barrel launcher) reads of the
  // clip's recoil: the slot it moves (null: the clip has no recoil), its rest x
  // and the signed kick, which carries the left-hand mirror.
  struct RecoilPose {
    std::shared_ptr<platform::DisplayObject> slot;
    double stageGunX = 0, recoilDistance = 0, recoilRotation = 0;
  };
  virtual RecoilPose recoilPose() { return {}; }
  // Brings the slot back from a kick, with the clip's flash, torch and smoke rules.
  virtual void forwardRecoil() {}
  // While a part's own muzzle smoke shows, the clip starts no barrel smoke after a kick.
  virtual bool barrelSmokeHeldBack() const { return false; }
  // Lets go of whatever a finger holds (trigger, slide, a held control) as though
  // it had lifted: the screen calls it when the menu opens, the weapon is hidden
  // or the screen is left, since the lift may then never reach the clip.
  virtual void releaseHeldControls() {}

  // ---- what screens, panels and games read and call; each does nothing
  // (or reads nothing) on a clip without that part.
  virtual StatusFacts statusFacts() const { return {}; }
  // Give back a trigger a quick-draw game held while it was shown.
  virtual void giveTriggerBack() {}
  // The quick-draw game's fire gate: closed, a press on the trigger does nothing.
  virtual void setGunCanFire(bool) {}

  // ---- what the weapon's screen asks of it, by the weapon's own rules; the
  // defaults are those of the magazine-fed weapons.
  // The status row for the options as they stand: by default the magazine
  // rule (magazineStatus) with the clip's magazineIcons().
  virtual StatusIcons statusIcons(const StatusOptions& o) const;
  // The unlimited-ammunition option applied, on or off, at each settings pass
  // while the screen owns the ammunition: by default the clip's flag follows
  // it, the capacity is the one in force, and a seated magazine at rest is
  // cut to the normal capacity (a chambered round kept) or filled.
  virtual void applyUnlimitedAmmo(bool on, const AmmoCapacities& c) { applyMagazineAmmo(on, c, true); }
  // A folding stock that is the unlimited-ammunition option (the shotgun's):
  // whether the option reads on as the stock stands; none where the weapon has
  // no such stock.
  virtual std::optional<bool> stockSetsUnlimitedAmmo() const { return std::nullopt; }
  // The screen's start. By default the weapon is unloaded shortly after the
  // screen is entered; one that starts as its set-up left it says no.
  virtual bool unloadsAtScreenStart() const { return true; }
  // The screen was built: a weapon with a start of its own takes it here (the
  // RPG-7's fresh charge and rocket rise at once).
  virtual void screenBuilt() {}
  // The start's unload, its magazine just taken out: by default the chamber
  // round, where the clip has one, waits at its staging place showing its case.
  virtual void unloadedForScreenStart();
  // A second after the unload the start settles; chambered: a live round is
  // counted in the chamber.
  virtual void screenStartSettled(bool /*chambered*/) {}
  // The settings menu opened over the weapon, and shut again.
  virtual void menuOpened() {}
  virtual void menuShut() {}
  // The settings were saved, auto reload on or off as saved.
  virtual void optionsSaved(bool /*autoReloadOn*/) {}
  // A fuse burns: the screen leaves what the fuse counts from as it stands.
  virtual bool fuseBurning() const { return false; }

  // ---- more options and operations the screens, panels and games call
  // The action-release option: switched on, a closed pump locks; off, a
  // locked one is freed.
  virtual void setActionRelease(bool) {}
  // The overheat, spent-ammunition and safety options, for the clips that have them.
  virtual void setSimulateOverheat(bool) {}
  virtual void setSpentAmmo(bool) {}
  virtual void setSimulateSafety(bool) {}
  // The accelerometer option, on whatever switch the clip's sensor reads.
  virtual void setUseAccelerometer(bool on) { useAccelerometer = on; }
  // Puts the weapon back at rest (the grenade's spoon and pin), ending a countdown.
  virtual void resetSpoonAndPin() {}
  // The crossbow: the balloon game's flag, and the loaded bow handed to the game.
  virtual void setGameActive(bool) {}
  virtual void switchToGameView() {}
  // Stops every sound channel the clip holds (the screens whose exit silences the weapon).
  virtual void stopSoundChannels() {}
  // A command a linked device posted, for the clip of the screen shown: the
  // clip does what its own control does (beginFiring() for "M134FIRE", ...),
  // without posting it on. A clip that takes no commands ignores it.
  virtual void receiveLinkCommand(LinkCommand) {}
  // The same, told where it came from; a clip that needs only the command
  // leaves this to the one above.
  virtual void receiveLinkCommandFrom(LinkCommand c, const LinkOrigin&) { receiveLinkCommand(c); }
  // The link stopped taking part (the option off) or a linked device left it:
  // whatever a peer holds of this clip is let go.
  virtual void linkWentOff() {}
  virtual void linkPeerLeft(const std::string& /*address*/) {}

  // The document object this clip works with: an explicit one, else the nearest
  // ancestor that is one; null when there is none (a clip on a bare stage).
  WeaponDocument* document() const;
  void setDocument(std::weak_ptr<WeaponDocument> doc) { explicitDocument_ = std::move(doc); }
  // The clip works with no document, whatever its ancestors are (a tutorial's puppet).
  void setNoDocument() { noDocument_ = true; }

  // Plays a sound on the main channel.
  void playOnMain(const std::string& sound);

  // The device's accelerometer, given by the clip's creator before set-up;
  // null (the default) means the device has none.
  std::shared_ptr<const platform::AccelerometerSource> accelerometerSource() const { return accelerometer_; }
  void setAccelerometerSource(std::shared_ptr<const platform::AccelerometerSource> s) { accelerometer_ = std::move(s); }

  // The runtime of the app that made this clip: its clock, random source,
  // tweens and classes. A clip reaches them only through here, so two apps can
  // run side by side in one process.
  platform::Runtime& runtime() const { return *runtimeOrNull(); }
  platform::TweenEngine& tweens() const { return runtime().tweens; }
  // Everything the clip and its parts start: listeners, tweens, delayed calls
  // and timers, run only while the clip lives and held for each call (the
  // rule is written in owner_scope.hpp), so a callback may use the clip
  // directly ([this]).
  platform::OwnerScope& scope() { return scope_; }
  // The owner this clip's tweens and delayed calls name.
  platform::Owner owner() { return scope_.owner(); }
  // A delayed call owned by this clip, cancellable by its key.
  platform::TweenId callLater(double seconds, std::function<void()> f, platform::CallKey key = {}) {
    return scope_.later(seconds, std::move(f), std::move(key));
  }

 protected:
  // The icons' rule of a magazine-fed weapon (statusIcons' default); the
  // pistol family's by default.
  virtual MagazineIconRule magazineIcons() const { return kPistolIcons; }
  // The magazine's unlimited-ammunition rule (applyUnlimitedAmmo's default);
  // refillEmpty false: unlimited fills only a seated magazine that holds rounds.
  void applyMagazineAmmo(bool on, const AmmoCapacities& c, bool refillEmpty);

  // Registers handler(clip, event) under this clip's key in its listener table;
  // the handler's parameters name the classes it sees the clip and the event
  // as (handler(Clip&, TouchEvent&)), so it needs no downcast. Called only
  // while the clip lives; the cleanup's listeners_.removeAll() drops it.
  template <class F>
  void listen(const std::shared_ptr<platform::EventDispatcher>& target, const std::string& type,
              const std::string& name, F handler) {
    using Parameters = detail::HandlerParameters<decltype(&F::operator())>;
    scope_.on<typename Parameters::Event>(static_cast<typename Parameters::Clip&>(*this), target, type, name,
                                          std::move(handler));
  }
  // A callback that calls method on this clip, only while the clip lives, for
  // the components a clip gives callbacks to (selector, sensors, frame scripts).
  template <class Clip, class R, class... A>
  std::function<void(A...)> whileAlive(R (Clip::*method)(A...)) {
    return scope_.guard<A...>([this, method](A... a) { (static_cast<Clip&>(*this).*method)(std::forward<A>(a)...); });
  }

  platform::OwnerScope scope_{this, &runtime().tweens};
  // The scope's listener part, under the name the clips' cleanups use.
  platform::ListenerTable& listeners_ = scope_.listeners();

 private:
  std::shared_ptr<const platform::AccelerometerSource> accelerometer_;
  std::weak_ptr<WeaponDocument> explicitDocument_;
  bool noDocument_ = false;
};

// A live round stands in the closed chamber: the clip counts it in bulletCount.
bool roundChambered(const WeaponClip& clip);

}  // namespace tarvels::weapons
