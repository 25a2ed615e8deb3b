#pragma once
#include <string>
#include <vector>

#include "tests/weapons/support/clip_rig.hpp"
#include "weapons/rifles/aks_all.hpp"
#include "weapons/rifles/register_rifles.hpp"

namespace tarvels::weapons::test {

// An AK (or a short AK) on a headless stage in its document slot, with a
// scripted accelerometer and random source, and helpers in the user's terms.
template <class Clip = AKSAll>
struct AKRigOf : ClipRig<Clip, AKRigOf<Clip>> {
  using Base = ClipRig<Clip, AKRigOf<Clip>>;
  using Base::advance;
  using Base::gun;
  using Base::tapOn;
  static constexpr bool kShort = std::is_same_v<Clip, AKSAllShort>;

  explicit AKRigOf(bool withAccelerometer = true, bool mirrored = false)
      : Base(registerRifleClips, kShort ? "stage_AK_Short" : "stage_AK", withAccelerometer) {
    this->setUpAtQuarterScale(mirrored, mirrored ? 700 : 300, 300);
  }

  std::vector<double> timesOf(const std::string& sound) { return Base::timesOf(sound, 1e6); }

  // The screen's start: auto reload off, magazine out, chamber empty; capacity 30.
  void screenStart(int capacity = 30) { this->emptyAtScreenStart(capacity, true); }
  void seatMagazine() {
    tapOn(*gun->mc_hitbox_Reload);
    advance(600);
  }
  // Takes the handle by its knob and draws it back by `units` of the clip's
  // own travel, in frame steps; the finger stays down.
  void pull(double units, int id = 3) {
    const auto& hd = *gun->mc_ChargingHandle;
    this->drawHandleBack(hd.x + 55, hd.y - 55, units, id);
  }
  // Loaded (a round chambered off safe, back on "safe" unless told), on `mode`, cleared.
  void ready(const std::string& mode, int capacity = 30) {
    this->screenStart(capacity);
    seatMagazine();
    this->select("semi");
    this->fullStroke();
    if (mode != "semi") this->select(mode);
    this->clear();
  }
  double handleBack() const { return gun->chargingHandleClosed - gun->mc_ChargingHandle->x; }
  double boltBack() const { return gun->boltClosedX - gun->mc_Bolt->x; }
  const std::string label() const { return gun->mc_ChamberRound->currentFrameLabel(); }
  // Thrown rounds and cases now in the air.
  int thrown() const { return this->childrenOf("bullet762"); }
  // The labels of the thrown rounds and cases now in the air.
  std::vector<std::string> thrownLabels() const {
    std::vector<std::string> v;
    for (const auto& c : gun->children())
      if (auto* mc = dynamic_cast<const platform::MovieClip*>(c.get());
          mc && mc != gun->mc_ChamberRound.get() && mc->symbol() && mc->symbol()->name == "bullet762")
        v.push_back(mc->currentFrameLabel());
    return v;
  }
  // Holds the trigger until the rifle stops firing.
  void burst(double ms = 1500) {
    this->press();
    advance(ms);
    this->release();
    advance(300);
  }
  void tapStockFold() { tapOn(*gun->mc_hitbox_StockFold, 8); }
  // A press on "semi" and a swipe to "safe" while the shot's carrier runs back; the finger lifts.
  void safeInTheRearwardStroke() {
    this->press();
    this->select("safe");
    this->release();
  }
  // A press whose shot jams (round(250 - 250 r) = 5), then the finger lifts.
  void jamAtPress() {
    this->random.rest = 245.0 / 250;
    this->press();
    advance(300);
    this->release();
    this->random.rest = 0.5;
  }
};

using AKRig = AKRigOf<AKSAll>;
using AKShortRig = AKRigOf<AKSAllShort>;

}  // namespace tarvels::weapons::test
