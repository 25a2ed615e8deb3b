#pragma once
#include "tests/weapons/support/clip_rig.hpp"
#include "weapons/handguns/pistol_1911.hpp"
#include "weapons/handguns/register_handguns.hpp"

namespace tarvels::weapons::test {

// The handgun clip classes and the weapon drawings, in the harness.
inline void loadHandgunAssets(platform::Harness& h) {
  registerHandgunClips(h.runtime().classes);
  loadWeaponAssets(h);
}

// A pistol of the 1911 family on a headless stage, placed as its screen
// places it, with a scripted accelerometer and random source.
template <class Clip>
struct PistolRig : ClipRig<Clip, PistolRig<Clip>> {
  using Base = ClipRig<Clip, PistolRig<Clip>>;
  using Base::advance;
  using Base::gun;
  using Base::h;
  using Base::press;
  using Base::tapOn;

  explicit PistolRig(const std::string& slot, double shownWidth = 720)
      : Base(registerHandgunClips, slot, true) {
    gun->setUp();
    gun->setWidth(shownWidth);
    gun->scaleY = gun->scaleX;
    this->place(620, 330);
  }

  void clearSounds() { this->clear(); }

  // The screen's start: magazine out, chamber empty, hammer down, "safe".
  void screenStart(int capacity) {
    this->emptyAtScreenStart(capacity, true);
  }
  void seatMagazine() {
    tapOn(*gun->mc_hitbox_Reload);
    advance(400);
  }
  // Draws the slide back by `units` of the clip's own travel and lets go.
  void rack(double units, bool letGo = true) {
    // The rear of the slide, where the serrations are (its middle is the port).
    auto own = gun->mc_ChargingHandle->contentBounds();
    platform::Point c = gun->mc_ChargingHandle->localToGlobal({own.x + own.w * 0.25, own.y + own.h * 0.3});
    double scale = std::abs(gun->scaleX);
    h.touchDown(3, c.x, c.y);
    int steps = 10;
    for (int i = 1; i <= steps; ++i) {
      h.touchMove(3, c.x - units * scale * i / steps, c.y);
      advance(16);
    }
    if (letGo) {
      h.touchUp(3, c.x - units * scale, c.y);
      advance(400);
    }
  }
  void letGoOfSlide() { this->letGo(3); }
  void release() {
    auto c = centre(*gun->mc_hitbox_Trigger);
    h.touchUp(5, c.x, c.y);
  }
  void shoot() {
    press();
    advance(120);
    release();
    advance(300);
  }
  // Ready to fire: magazine seated, "semi", a round chambered, hammer cocked.
  void ready(int capacity) {
    screenStart(capacity);
    seatMagazine();
    this->select("semi");
    rack(-(gun->chargingHandleOpen - gun->chargingHandleClosed));
    clearSounds();
  }
  bool chambered() const {
    return gun->bulletCount > 0 && !gun->boltReleaseEngaged &&
           gun->mc_ChamberRound->currentFrameLabel() == kLiveRound &&
           gun->mc_ChamberRound->y < gun->stagingBulletY &&
           gun->mc_ChargingHandle->x == gun->chargingHandleClosed;
  }
};

}  // namespace tarvels::weapons::test
