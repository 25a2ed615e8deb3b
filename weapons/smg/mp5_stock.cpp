/*
 * Lets a finger slide the MP5's stock along a fixed horizontal track. Being added to the display
 * tree triggers a one-time set-up, which measures the closed position and adds the drag listeners.
 * A drag then moves mc_Stock_All within its bounds, while a per-frame step stretches the reach
 * shape to match.
 */
#include "mp5_stock.hpp"

#include "platform/core/stage.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;

namespace {
const char* kSqueeze = "m4_FS_Squeeze";
const char* kRelease = "m4_FS_Release";
constexpr const char* kDragEnds[] = {TE::TOUCH_END, TE::TOUCH_OUT};
}  // namespace

// The target check ignores ADDED events that concern some other display object.
MP5StockCol::MP5StockCol(platform::Runtime& rt) : platform::MovieClip(rt, kClassName) {
  mc_Stock_All = part<platform::MovieClip>("mc_Stock_All");
  mc_Stock_Cap = part("mc_Stock_Cap");
  mc_Stock_Reach_ = part("mc_Stock_All.mc_Stock_Reach");
  // The stock is placed by its holder's frame, not by code that could set it
  // up; it does so itself once it stands in the tree. The listener is its own.
  scope_.listen(*this, platform::DisplayEvents::ADDED, "setUp", [this](platform::Event& e) {
    if (e.target == this) setUp();
  });
}

void MP5StockCol::setUp() {
  if (setUp_) return;
  setUp_ = true;
  scope_.unlisten(*this, platform::DisplayEvents::ADDED, "setUp");
  sounds_.create({kSqueeze, kRelease});
  // The closed position is read from the drawing, so this must run before any drag has moved the
  // part.
  stockDragClosed = mc_Stock_All->x;
  stockDragYBound = mc_Stock_All->y;
  stockDragTravel = -475;
  // The negative width runs the track backwards and the zero height keeps it level: closed at x
  // 100, the part can move between -375 and 100.
  mcStockDragBounds = platform::Rect::of(stockDragClosed, stockDragYBound, stockDragTravel, 0);
  touchBeganOnStock = false;
  mc_Stock_Cap->mouseEnabled = false;
  if (auto* c = mc_Stock_Cap->asContainer()) c->mouseChildren = false;

  scope_.listen(*this, platform::DisplayEvents::ENTER_FRAME, "fitReach", [this] { fitReach(); });
  scope_.listen<platform::TouchEvent>(mc_Stock_All, TE::TOUCH_BEGIN, "fl_DragStockBegin",
                                      [this](platform::TouchEvent& e) { fl_DragStockBegin(e.touchPointID); });
  for (const char* type : kDragEnds)
    scope_.listen<platform::TouchEvent>(mc_Stock_All, type, "fl_DragStockEnd",
                                        [this](platform::TouchEvent& e) { fl_DragStockEnd(e.touchPointID); });
}

// Fully drawn, 475 / 100 gives a scale of 4.75. At the closed position the shape is hidden instead
// of being scaled to zero.
void MP5StockCol::fitReach() {
  double out = stockDragClosed - mc_Stock_All->x;
  mc_Stock_Reach_->visible = out > 0;
  if (out > 0) mc_Stock_Reach_->scaleX = out / 100;
}

// setUp_ stays true, so a stock that was already set up doesn't get its listeners back by being
// placed again.
void MP5StockCol::stopTakingTouches() {
  // The stock's drag listeners go; a stock not placed yet still sets itself up when it is.
  scope_.unlisten(*this, platform::DisplayEvents::ENTER_FRAME, "fitReach");
  scope_.unlisten(mc_Stock_All, TE::TOUCH_BEGIN, "fl_DragStockBegin");
  for (const char* type : kDragEnds) scope_.unlisten(mc_Stock_All, type, "fl_DragStockEnd");
  // With the end listeners gone, a drag still under way has to be stopped here.
  if (dragTouch_) mc_Stock_All->stopTouchDrag(*dragTouch_);
  dragTouch_.reset();
  touchBeganOnStock = false;
}

void MP5StockCol::fl_DragStockBegin(int touchPointID) {
  touchBeganOnStock = true;
  mc_Stock_All->startTouchDrag(touchPointID, false, mcStockDragBounds);
  dragTouch_ = touchPointID;
  SoundChannel1 = sounds_.play(kSqueeze);
}

// Clearing touchBeganOnStock keeps the release sound to one play when both TOUCH_OUT and TOUCH_END
// arrive for a drag.
void MP5StockCol::fl_DragStockEnd(int touchPointID) {
  mc_Stock_All->stopTouchDrag(touchPointID);
  if (dragTouch_ == touchPointID) dragTouch_.reset();
  if (touchBeganOnStock) SoundChannel1 = sounds_.play(kRelease);
  touchBeganOnStock = false;
}

}  // namespace tarvels::weapons
