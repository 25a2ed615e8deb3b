#pragma once
#include <memory>

#include "m4_rifle.hpp"
#include "weapons/parts/m203_all.hpp"

namespace tarvels::weapons {

// The M4 of the "weapon06" screen: the M4's action with a sliding stock and the
// seven parts its accessory panel fits: the under-barrel launcher (emptied at
// set-up, its open tube shut by every shot, its kick returned by the M4's own
// forwardRecoil), rear sight, bipod, light, fore-grip, optic and suppressor.
// The panel is asked at every trigger touch whether a grip holds the weapon.
class M4All : public M4Rifle {
 public:
  static constexpr const char* kClassName = "m4_All";
  static constexpr const char* kSymbol = "M4_Drawing";
  // The stock slides back as far as this x of the drawing.
  static constexpr double kStockBackX = -1585.4;
  M4All(platform::Runtime& rt, const WeaponRow& row);

  std::shared_ptr<platform::MovieClip> mc_Stock_All;
  std::shared_ptr<platform::DisplayObject> mc_Stock_Adjust_Handle, mc_Stock_Bolt;
  std::shared_ptr<M203All> acc_GrenadeLauncher;
  // Whatever widget the layout puts in each slot; each is cleaned up if it can be.
  std::shared_ptr<platform::DisplayObject> acc_Buis_Rear, acc_Bipod, acc_Flashlight01_All, acc_Grip;
  std::shared_ptr<platform::DisplayObject> acc_Optics_All, acc_Suppressor;
  double stockAdjBoltY = 0, stockDragClosed = 0, stockDragYBound = 0, stockDragTravel = 0;
  bool touchBeganOnStock = false;

  void fl_DragStockBegin(const platform::TouchEvent& e);
  void fl_DragStockEnd(const platform::TouchEvent& e);

  // A layout change refreshes the kick from the slot's new width and mirror at once.
  void updateTarvelStageX() override {
    M4Rifle::updateTarvelStageX();
    updateLeftFlipState();
  }
  // No barrel smoke of the rifle's own while the launcher's muzzle puff shows.
  bool barrelSmokeHeldBack() const override { return acc_GrenadeLauncher->mc_BarrellSmokePuff->visible; }
  void releaseHeldControls() override;

 protected:
  void setUpOwnParts() override;
  void cleanUpOwn() override;
  // A shot slides an open launcher tube shut, fitted or not.
  void atEachShot() override;
};

}  // namespace tarvels::weapons
