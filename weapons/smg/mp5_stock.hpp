#pragma once
#include <memory>
#include <optional>

#include "platform/core/display.hpp"
#include "platform/sound/sound_channel.hpp"
#include "platform/tween/owner_scope.hpp"
#include "weapons/core/clip_sounds.hpp"

namespace tarvels::weapons {

// The MP5's collapsible stock: its sliding part is dragged straight back by up
// to 475 units and stays wherever it is let go. It sets itself up when it is
// placed (each time the stock holder shows its frame) and has no cleanup: its
// listeners are its own scope's and go with it.
class MP5StockCol : public platform::MovieClip {
 public:
  static constexpr const char* kClassName = "MP5_Stock_Col_All_815";
  explicit MP5StockCol(platform::Runtime& rt);

  std::shared_ptr<platform::MovieClip> mc_Stock_All;
  std::shared_ptr<platform::DisplayObject> mc_Stock_Cap;
  std::shared_ptr<platform::SoundChannel> SoundChannel1;
  double stockDragClosed = 0, stockDragYBound = 0, stockDragTravel = -475;
  platform::Rect mcStockDragBounds;
  bool touchBeganOnStock = false;
  bool isSetUp() const { return setUp_; }

  // The weapon is cleaned up: the stock stays where it is and takes no more touches.
  void stopTakingTouches();

  void fl_DragStockBegin(int touchPointID);
  void fl_DragStockEnd(int touchPointID);

 private:
  void setUp();
  // The touch shape between the rods grows with the stroke, so the drawn gap takes the touch.
  void fitReach();
  bool setUp_ = false;
  std::shared_ptr<platform::DisplayObject> mc_Stock_Reach_;
  std::optional<int> dragTouch_;
  ClipSounds sounds_{*this};
  platform::OwnerScope scope_{this};
};

}  // namespace tarvels::weapons
