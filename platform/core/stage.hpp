#pragma once
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "display.hpp"

namespace tarvels::platform {

namespace TouchEvents {
inline constexpr const char* TOUCH_BEGIN = "touchBegin";
inline constexpr const char* TOUCH_MOVE = "touchMove";
inline constexpr const char* TOUCH_END = "touchEnd";
inline constexpr const char* TOUCH_OVER = "touchOver";
inline constexpr const char* TOUCH_OUT = "touchOut";
inline constexpr const char* TOUCH_ROLL_OVER = "touchRollOver";
inline constexpr const char* TOUCH_ROLL_OUT = "touchRollOut";
inline constexpr const char* TOUCH_TAP = "touchTap";
}  // namespace TouchEvents

namespace MouseEvents {
inline constexpr const char* MOUSE_DOWN = "mouseDown";
inline constexpr const char* MOUSE_UP = "mouseUp";
inline constexpr const char* MOUSE_MOVE = "mouseMove";
inline constexpr const char* CLICK = "click";
}  // namespace MouseEvents

struct TouchEvent : Event {
  TouchEvent(std::string t, bool bubbles_) : Event(std::move(t), bubbles_) {}
  int touchPointID = 0;
  bool isPrimaryTouchPoint = false;
  double stageX = 0, stageY = 0;
  double localX = 0, localY = 0;  // in the target's units
  // The point in any object's units.
  Point localIn(const DisplayObject& o) const { return o.globalToLocal({stageX, stageY}); }
};

// Mouse-style events from the primary touch point.
struct MouseEvent : TouchEvent {
  using TouchEvent::TouchEvent;
};

enum class Key { Back, Menu, Search, Home, Other };

struct KeyboardEvent : Event {
  static constexpr const char* KEY_DOWN = "keyDown";
  static constexpr const char* KEY_UP = "keyUp";
  KeyboardEvent(std::string t, Key k) : Event(std::move(t), true), key(k) {}
  Key key;
};

// The root of the display tree. Its width is the design stage's 1024 units; its
// height follows the screen's aspect ratio. Input arrives here from the host.
class Stage : public DisplayObjectContainer {
 public:
  Stage();
  double stageWidth = 1024, stageHeight = 600;

  void touchDown(int id, double x, double y);
  void touchMove(int id, double x, double y);
  void touchUp(int id, double x, double y);
  // Returns false when a listener prevented the key's default action.
  bool keyDown(Key k);
  bool keyUp(Key k);

  // The object a touch at (x, y) goes to: topmost, visible, taking touches; the stage when none.
  std::shared_ptr<DisplayObject> touchTarget(double x, double y);
  bool isTouching(int id) const { return touches_.count(id) != 0; }
  std::optional<Point> touchPosition(int id) const;
  std::vector<int> activeTouches() const;

  std::shared_ptr<DisplayObject> focus() const { return focus_.lock(); }
  void setFocus(const std::shared_ptr<DisplayObject>& f);

  // Dragging (see Sprite::startTouchDrag).
  void startDrag(Sprite* s, int id, bool lockCenter, std::optional<Rect> bounds);
  void stopDrag(Sprite* s, int id);
  void stopDragsOf(const DisplayObject* s);
  bool isDragging(int id) const { return drags_.count(id) != 0; }

  // Counts the objects taken off the stage, so the frame loop can tell that a
  // list of objects it gathered from the stage still stands there without
  // walking each one to the root.
  std::uint64_t detachments() const { return detachments_; }
  void noteDetached() { ++detachments_; }

 private:
  std::uint64_t detachments_ = 0;
  struct Touch {
    Point at;
    bool primary = false;
    std::weak_ptr<DisplayObject> began;  // the object the touch began on
    std::weak_ptr<DisplayObject> over;   // the object under it now
  };
  struct Drag {
    std::weak_ptr<DisplayObject> obj;
    Point offset;  // object position minus finger, in the parent's space
    std::optional<Rect> bounds;
  };
  // What a point meets in one object: nothing, a plain drawing (its container is the
  // target), or an object that takes the touch.
  // Plain pointers: a hit test walks whole scenes, and nothing runs during one.
  struct Hit {
    enum Kind { Miss, Drawing, Target } kind = Miss;
    DisplayObject* target = nullptr;
  };
  // pInParent: the point in o's parent's units; stagePt: the same point on the stage.
  Hit hitIn(DisplayObject& o, Point pInParent, Point stagePt);
  void send(const std::shared_ptr<DisplayObject>& target, const char* type, bool bubbles,
            int id, const Touch& t, bool mouse = false);
  void rollEvents(const std::shared_ptr<DisplayObject>& from, const std::shared_ptr<DisplayObject>& to,
                  int id, const Touch& t);
  void applyDrags(int id, Point at);

  std::map<int, Touch> touches_;
  std::map<int, Drag> drags_;
  std::weak_ptr<DisplayObject> focus_;
};

}  // namespace tarvels::platform
