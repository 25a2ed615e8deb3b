/*
 * Adds a sliding stock and accessory slots to the shared M4 rifle. The constructor looks the parts
 * up; setUpOwnParts prepares the launcher and widgets, then the base rifle, then records where the
 * stock rests. The two drag handlers work from those recorded positions, so set-up has to come
 * before any touch. Clean-up, the release of held controls and each shot are passed on to the
 * launcher.
 */
#include "m4_all.hpp"

#include "weapons/parts/accessory_widget.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
namespace TE = platform::TouchEvents;

namespace {
const char* kStockSqueezeSound = "m4_FS_Squeeze";
const char* kStockReleaseSound = "m4_FS_Release";

// A widget slot may hold a widget, a part without touch handling of its own,
// or nothing: only a widget is set up and cleaned up.
AccessoryWidget* widgetIn(const std::shared_ptr<platform::DisplayObject>& slot) {
  // The cast gives null both for an empty slot and for a part that is not a widget, so callers
  // need just one test.
  return dynamic_cast<AccessoryWidget*>(slot.get());
}
}  // namespace

M4All::M4All(platform::Runtime& rt, const WeaponRow& row) : M4Rifle(rt, kSymbol, row) {
  mc_Stock_All = part<platform::MovieClip>("mc_Stock_All");
  mc_Stock_Adjust_Handle = part("mc_Stock_All.mc_Stock_Adjust_Handle");
  mc_Stock_Bolt = part("mc_Stock_All.mc_Stock_Bolt");
  acc_GrenadeLauncher = part<M203All>("acc_GrenadeLauncher");
  acc_Optics_All = part("acc_Optics_All");
  acc_Suppressor = part("acc_Suppressor");
  acc_Buis_Rear = findByPath("acc_Buis_Rear");
  acc_Bipod = findByPath("acc_Bipod");
  acc_Flashlight01_All = findByPath("acc_Flashlight01_All");
  acc_Grip = findByPath("acc_Grip");
}

void M4All::setUpOwnParts() {
  // The launcher and the widgets are set up before the rifle's own steps.
  acc_GrenadeLauncher->setUp();
  for (const auto* slot : {&acc_Buis_Rear, &acc_Bipod, &acc_Flashlight01_All, &acc_Grip})
    if (auto* w = widgetIn(*slot)) w->setUp();
  M4Rifle::setUpOwnParts();
  sounds.create({kStockSqueezeSound, kStockReleaseSound});
  for (auto* c : {acc_Optics_All.get(), acc_Suppressor.get()}) {
    c->mouseEnabled = false;
    if (auto* mc = c->asMovieClip()) mc->stop();
  }
  stockAdjBoltY = mc_Stock_Bolt->y;
  stockDragClosed = mc_Stock_All->x;
  stockDragYBound = mc_Stock_All->y;
  // A signed width: a stock resting at x -1500 would give -85.4, so the drag area runs from the
  // rest position to kStockBackX.
  stockDragTravel = kStockBackX - stockDragClosed;
  touchBeganOnStock = false;
  listen(mc_Stock_All, TE::TOUCH_BEGIN, "fl_DragStockBegin", [](M4All& c, TouchEvent& e) { c.fl_DragStockBegin(e); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(mc_Stock_All, type, "fl_DragStockEnd", [](M4All& c, TouchEvent& e) { c.fl_DragStockEnd(e); });
  acc_GrenadeLauncher->unloadGrenadeLauncher();
}

void M4All::cleanUpOwn() {
  acc_GrenadeLauncher->killAllEventMonitorsAccessory();
  for (const auto* slot : {&acc_Buis_Rear, &acc_Bipod, &acc_Flashlight01_All, &acc_Grip})
    if (auto* w = widgetIn(*slot)) w->killAllEventMonitorsAccessory();
}

void M4All::releaseHeldControls() {
  M4Rifle::releaseHeldControls();
  acc_GrenadeLauncher->releaseHeldControls();
}

void M4All::atEachShot() {
  if (acc_GrenadeLauncher->tubeIsOpen()) acc_GrenadeLauncher->closeTubeAutoReload();
}

// ---------------------------------------------------------------- stock

void M4All::fl_DragStockBegin(const TouchEvent& e) {
  touchBeganOnStock = true;
  scope_.tweens().to(mc_Stock_Adjust_Handle, 0.3, {{"rotation", 15}});
  // Measured from the saved rest height, not the current one, so a second touch during the tween
  // cannot push the bolt further than 30.
  scope_.tweens().to(mc_Stock_Bolt, 0.2, {{"y", stockAdjBoltY + 30}});
  mc_Stock_All->startTouchDrag(e.touchPointID, false,
                               platform::Rect::of(stockDragClosed, stockDragYBound, stockDragTravel, 0));
  play(kStockSqueezeSound);
}

void M4All::fl_DragStockEnd(const TouchEvent& e) {
  scope_.tweens().to(mc_Stock_Adjust_Handle, 0.3, {{"rotation", 0}});
  scope_.tweens().to(mc_Stock_Bolt, 0.2, {{"y", stockAdjBoltY}});
  mc_Stock_All->stopTouchDrag(e.touchPointID);
  // A lift and a slide off the stock both end here. The flag gives one release sound per grab, and
  // none for a finger that merely passes over the stock.
  if (touchBeganOnStock) play(kStockReleaseSound);
  touchBeganOnStock = false;
}

}  // namespace tarvels::weapons
