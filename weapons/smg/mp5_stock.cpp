#include "mp5_stock.hpp"

#include "platform/core/stage.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;

namespace {
const char* kSqueeze = "m4_FS_Squeeze";
const char* kRelease = "m4_FS_Release";
}  // namespace

MP5StockCol::MP5StockCol(platform::Runtime& rt) : platform::MovieClip(rt, kClassName) {
  mc_Stock_All = part<platform::MovieClip>("mc_Stock_All");
  mc_Stock_Cap = part("mc_Stock_Cap");
  // The stock is placed by its holder's frame, not by code that could set it
  // up; it does so itself once it stands in the tree. The listener is its own.
  addEventListener(platform::DisplayEvents::ADDED, this, "setUp", [this](platform::Event& e) {
    if (e.target == this) setUp();
  });
}

void MP5StockCol::setUp() {
  if (setUp_) return;
  setUp_ = true;
  removeEventListener(platform::DisplayEvents::ADDED, this, "setUp");
  sounds_.create({kSqueeze, kRelease});
  stockDragClosed = mc_Stock_All->x;
  stockDragYBound = mc_Stock_All->y;
  stockDragTravel = -475;
  mcStockDragBounds = platform::Rect::of(stockDragClosed, stockDragYBound, stockDragTravel, 0);
  touchBeganOnStock = false;
  mc_Stock_Cap->mouseEnabled = false;
  if (auto* c = mc_Stock_Cap->asContainer()) c->mouseChildren = false;

  std::weak_ptr<MP5StockCol> w = std::static_pointer_cast<MP5StockCol>(shared_from_this());
  listeners_.add(w, mc_Stock_All, TE::TOUCH_BEGIN, "fl_DragStockBegin", [](MP5StockCol& s, platform::Event& e) {
    s.fl_DragStockBegin(static_cast<platform::TouchEvent&>(e).touchPointID);
  });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listeners_.add(w, mc_Stock_All, type, "fl_DragStockEnd", [](MP5StockCol& s, platform::Event& e) {
      s.fl_DragStockEnd(static_cast<platform::TouchEvent&>(e).touchPointID);
    });
}

void MP5StockCol::stopTakingTouches() {
  listeners_.removeAll();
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

void MP5StockCol::fl_DragStockEnd(int touchPointID) {
  mc_Stock_All->stopTouchDrag(touchPointID);
  if (dragTouch_ == touchPointID) dragTouch_.reset();
  if (touchBeganOnStock) SoundChannel1 = sounds_.play(kRelease);
  touchBeganOnStock = false;
}

}  // namespace tarvels::weapons
