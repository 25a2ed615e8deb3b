#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/event.hpp"
#include "platform/base/property.hpp"
#include "geometry.hpp"
#include "graphics.hpp"
#include "symbol.hpp"

namespace tarvels::platform {

class DisplayObjectContainer;
class TextField;
class MovieClip;
class Stage;
class Runtime;

struct ColorTransformData {
  double brightness = 0;  // -1 (black) .. 0 (as drawn) .. 1 (white)
  bool operator==(const ColorTransformData&) const = default;
};

struct PerspectiveProjectionData {
  double fieldOfView = 55;  // degrees
  Point projectionCenter{512, 300};
};

// Common events of display objects.
namespace DisplayEvents {
inline constexpr const char* ENTER_FRAME = "enterFrame";
inline constexpr const char* ADDED = "added";
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED = "removed";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
}  // namespace DisplayEvents

class DisplayObject : public EventDispatcher, public PropertyTarget {
 public:
  DisplayObject();
  ~DisplayObject() override;

  std::shared_ptr<DisplayObject> self() {
    return std::static_pointer_cast<DisplayObject>(shared_from_this());
  }

  std::string name;

  double x = 0, y = 0;
  double scaleX = 1, scaleY = 1;
  double alpha = 1;  // stored as written; clamped only when drawn
  bool visible = true;
  // Hidden, but a renderer that has time to spare draws its pictures ahead, so
  // the first copies of it to appear (a puff at the first shot) cost no frame.
  // While hidden it takes no room in its parent's bounds.
  bool drawAhead = false;
  bool mouseEnabled = true;
  // 3D pose, drawn with the root's perspective projection.
  double z = 0, rotationX = 0, rotationY = 0;
  ColorTransformData colorTransform;
  std::optional<PerspectiveProjectionData> perspectiveProjection;

  double rotation() const { return normaliseDegrees(rotation_); }
  void setRotation(double deg) { rotation_ = deg; }

  // The bounding box in the parent's space (children where they stand, rotation included).
  double width() const;
  double height() const;
  // Sets the magnitude of scaleX (scaleY) so the unrotated width (height) is w; keeps the sign.
  void setWidth(double w);
  void setHeight(double h);

  // Masking: the mask is another display object (usually a sibling); it is not drawn itself.
  void setMask(std::shared_ptr<DisplayObject> m);
  std::shared_ptr<DisplayObject> mask() const { return mask_.lock(); }
  bool hasMask() const { return !mask_.expired(); }
  bool isMask() const { return maskedBy_ > 0; }

  DisplayObjectContainer* parent() const { return parent_; }
  std::shared_ptr<DisplayObjectContainer> parentShared() const;
  Stage* stage() const;
  bool onStage() const { return stage() != nullptr; }
  DisplayObject* root() const;
  void removeFromParent();

  Matrix localMatrix() const;
  // A point in the parent's units to this object's own; nullopt when scaled to nothing.
  std::optional<Point> parentToLocal(Point p) const {
    // Hit tests walk whole scenes through here: skip the work most objects do not need.
    Point q{p.x - x, p.y - y};
    if (rotation_ != 0) q = Matrix::rotateDegrees(-rotation_).apply(q);
    if (scaleX == 1 && scaleY == 1) return q;
    if (scaleX == 0 || scaleY == 0) return std::nullopt;
    return Point{q.x / scaleX, q.y / scaleY};
  }
  Matrix concatenatedMatrix() const;  // to the root's space (the stage's)
  Matrix transformTo(const DisplayObject* space) const;  // from this to space (nullptr: root)
  Point localToGlobal(Point p) const;
  Point globalToLocal(Point p) const;

  // Own drawing, in own units (no children).
  virtual Rect contentBounds() const { return {}; }
  // Own drawing and all visible-or-not children, in own units.
  virtual Rect localBounds() const { return contentBounds(); }
  // Bounds in the space of another object (nullptr: the root's).
  Rect getBounds(const DisplayObject* space) const;

  // True when the drawn geometry (not a box) covers p, given in own units.
  virtual bool hitsLocal(Point p) const;
  bool hitTestPoint(double stageX, double stageY, bool shapeFlag) const;
  bool hitTestObject(const DisplayObject& other) const;

  // Objects that can be the target of a touch (containers and text fields).
  virtual bool isInteractive() const { return false; }
  virtual DisplayObjectContainer* asContainer() { return nullptr; }
  virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
  // What the object draws itself, for renderers (no casts on their hot path).
  virtual const ShapeList* ownShapes() const { return nullptr; }
  virtual const TextField* asTextField() const { return nullptr; }
  virtual TextField* asTextField() { return nullptr; }
  virtual MovieClip* asMovieClip() { return nullptr; }

  // Bumped whenever the drawing changes (frame, shapes, text), for render caches.
  std::uint64_t drawVersion() const { return drawVersion_; }
  void touchDrawing() { ++drawVersion_; }

  // Tweens drive these by name.
  bool getNumber(std::string_view prop, double& out) const override;
  bool setNumber(std::string_view prop, double value) override;
  const PropertySlot* findProperty(std::string_view prop) const override;

  // Listener registration also tracks enter-frame listeners for the frame loop.
  bool addEventListener(const std::string& type, const void* owner, const std::string& lname,
                        Listener fn) override;

  EventDispatcher* eventParent() const override;

  // The runtime of the app this object belongs to: the one whose library or
  // class registry made it, else the one of the parent it was first added to;
  // null until then. Every object reaches its clock, classes and sounds only
  // through here, so two apps can run side by side in one process.
  Runtime* runtimeOrNull() const { return runtime_; }
  // Gives rt to this object and to every object under it that has none yet.
  // Those that started listening for enter-frame while they had none are
  // watched from now on, in the order they started. An object keeps the first
  // runtime it gets.
  void adoptRuntime(Runtime& rt);

  // Called by containers.
  void setParentInternal(DisplayObjectContainer* p) { parent_ = p; }
  virtual void notifyStage(bool added);

 protected:
  // What a kind of object does when it gets its runtime (a clip makes the
  // parts of its frame that need the class registry).
  virtual void gotRuntime() {}

 private:
  friend class DisplayObjectContainer;
  void giveRuntime(Runtime& rt);
  bool isWithin(const DisplayObject* ancestor) const;

  Runtime* runtime_ = nullptr;
  // On the root of a tree with no runtime: the objects in it that started
  // listening for enter-frame, in the order they started.
  std::unique_ptr<std::vector<std::weak_ptr<DisplayObject>>> waitingForFrames_;
  double rotation_ = 0;
  DisplayObjectContainer* parent_ = nullptr;
  std::weak_ptr<DisplayObject> mask_;
  int maskedBy_ = 0;
  std::uint64_t drawVersion_ = 1;
};

// What a viewer sees of o, in space's units (nullptr: the root's), by the
// renderer's rules: objects shown (visible, not fully transparent down from o),
// shapes whose paint is more than faint where they stand (4 / 255 of alpha) and
// fields that hold text, each cut to its mask's box; masks themselves never count. A drawing fitted into a place by this reading is fitted
// by what it shows: hidden parts, touch areas and mask windows take no room.
Rect visibleBounds(const DisplayObject& o, const DisplayObject* space);

// A drawing with no children.
class Shape : public DisplayObject {
 public:
  Shape() = default;
  explicit Shape(ShapeList g) : graphics(std::move(g)) {}
  ShapeList graphics;
  Rect contentBounds() const override;
  bool hitsLocal(Point p) const override;
  const ShapeList* ownShapes() const override { return &graphics; }
};

class TextField : public DisplayObject {
 public:
  TextField() = default;
  explicit TextField(const TextDef& def);

  static constexpr const char* CHANGE = "change";
  static constexpr const char* FOCUS_IN = "focusIn";
  static constexpr const char* FOCUS_OUT = "focusOut";

  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  TextFormatDef format;
  double boxWidth = 100, boxHeight = 24;
  bool input = false;
  bool multiline = false;
  bool selectable = true;
  std::string restrict;  // "0-9", "a-zA-Z ", ...; empty: any character
  int maxChars = 0;
  // Appends typed text as an input field does: filtered by restrict and maxChars.
  // Returns true if the text changed (a CHANGE event is dispatched).
  bool typeText(const std::string& typed);
  bool backspace();
  bool accepts(char32_t ch) const;
  void selectAll() { selectionAll_ = true; }
  bool allSelected() const { return selectionAll_; }

  Rect contentBounds() const override { return Rect::of(0, 0, boxWidth, boxHeight); }
  bool hitsLocal(Point p) const override { return contentBounds().contains(p); }
  bool isInteractive() const override { return true; }
  const TextField* asTextField() const override { return this; }
  TextField* asTextField() override { return this; }

 private:
  std::string text_;
  bool selectionAll_ = false;
};

class DisplayObjectContainer : public DisplayObject {
 public:
  using Ptr = std::shared_ptr<DisplayObject>;
  ~DisplayObjectContainer() override;

  bool mouseChildren = true;
  // Drawing of the container itself, under its children (a MovieClip's frame drawing).
  ShapeList graphics;

  Ptr addChild(Ptr child);
  Ptr addChildAt(Ptr child, int index);
  // Typed forms: hand back the child as the kind it was given.
  template <class T>
    requires(!std::is_same_v<T, DisplayObject> && std::is_base_of_v<DisplayObject, T>)
  std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
    return addChild(Ptr(child)) ? child : nullptr;
  }
  template <class T>
    requires(!std::is_same_v<T, DisplayObject> && std::is_base_of_v<DisplayObject, T>)
  std::shared_ptr<T> addChildAt(std::shared_ptr<T> child, int index) {
    return addChildAt(Ptr(child), index) ? child : nullptr;
  }
  Ptr removeChild(const Ptr& child);
  Ptr removeChild(DisplayObject* child);
  Ptr removeChildAt(int index);
  void removeChildren();
  int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
  // Removes then inserts, so index is the position in the list without the child.
  bool setChildIndex(const Ptr& child, int index);
  void swapChildren(const Ptr& a, const Ptr& b);
  Ptr getChildAt(int index) const;
  Ptr getChildByName(const std::string& n) const;
  // A dotted instance path such as "mc_Slide.mc_hitbox_Slide"; nullptr when any step is missing.
  Ptr findByPath(const std::string& path) const;
  int numChildren() const { return static_cast<int>(children_.size()); }
  bool contains(const DisplayObject* o) const;  // o is this or a descendant
  const std::vector<Ptr>& children() const { return children_; }

  template <class T>
  std::shared_ptr<T> childAs(const std::string& n) const {
    return std::dynamic_pointer_cast<T>(getChildByName(n));
  }

  Rect contentBounds() const override;
  Rect localBounds() const override;
  bool hitsLocal(Point p) const override;
  bool isInteractive() const override { return true; }
  DisplayObjectContainer* asContainer() override { return this; }
  const DisplayObjectContainer* asContainer() const override { return this; }
  const ShapeList* ownShapes() const override { return &graphics; }
  void notifyStage(bool added) override;

  // The clips under this container (itself included) that can move on a
  // tick, in tree order: kept from one call to the next until a child list
  // under it changes, so the frame loop reads what it gathered before of the
  // parts of the tree that stood still instead of walking them again.
  const std::vector<MovieClip*>& clipsBelow();

 protected:
  // Before the child list changes: the lists of clips of this container and
  // of those above it are made again, and the frame loop's too on a stage.
  void childListChanging();

  std::vector<Ptr> children_;

 private:
  std::vector<MovieClip*> clipsBelow_;
  bool clipsBelowKnown_ = false;
};

class Sprite : public DisplayObjectContainer {
 public:
  // Follows touch point id: the object's position tracks the finger, within bounds
  // (in the parent's space; a negative size is normalised). Repeat calls update the
  // drag; several points may drag several objects.
  void startTouchDrag(int touchPointID, bool lockCenter = false,
                      std::optional<Rect> bounds = std::nullopt);
  void stopTouchDrag(int touchPointID);
};

using FrameScript = std::function<void()>;

class MovieClip : public Sprite {
 public:
  MovieClip();
  // A clip with no runtime yet: its frames' instances of other symbols are made
  // when it gets one (when it is added to a parent that has one).
  explicit MovieClip(const SymbolDef& def);
  explicit MovieClip(std::shared_ptr<const SymbolDef> def);
  // A clip of rt's app, its instances made by rt's class registry at once.
  MovieClip(Runtime& rt, std::shared_ptr<const SymbolDef> def);
  // The symbol of that name in rt's library; throws when there is none.
  MovieClip(Runtime& rt, const std::string& symbolName);
  ~MovieClip() override;
  MovieClip* asMovieClip() override { return this; }

  int currentFrame() const { return current_; }
  int totalFrames() const { return static_cast<int>(def_ ? def_->frames.size() : 1); }
  // The current frame's own label, or empty.
  std::string currentFrameLabel() const;
  // The nearest label at or before the current frame, or empty.
  std::string currentLabel() const;
  // (label, frame) in frame order.
  std::vector<std::pair<std::string, int>> currentLabels() const;
  int frameOfLabel(const std::string& label) const;  // 0 when absent
  bool isPlaying() const { return playing_; }
  const SymbolDef* symbol() const { return def_.get(); }

  void play();
  void stop();
  bool gotoAndStop(int frame);
  bool gotoAndStop(const std::string& label);
  bool gotoAndPlay(int frame);
  bool gotoAndPlay(const std::string& label);
  void nextFrame();  // stops; stays on the last frame
  void prevFrame();  // stops; stays on the first frame

  // Runs each time the frame is entered. Replaces an earlier script of that frame.
  void addFrameScript(int frame, FrameScript fn);

  // One tick of the timeline: a playing clip moves on one frame (looping).
  void advanceFrame();

  // A named part that must exist, for the typed fields of clip classes; throws
  // std::runtime_error naming the clip and the part when it does not.
  template <class T = DisplayObject>
  std::shared_ptr<T> part(const std::string& path) const {
    auto o = findByPath(path);
    auto t = std::dynamic_pointer_cast<T>(o);
    if (!t) missingPart(path, o != nullptr);
    return t;
  }

 protected:
  void gotRuntime() override;

 private:
  [[noreturn]] void missingPart(const std::string& path, bool wrongType) const;
  bool enterFrame(int frame, bool runScript);
  void buildFrame(int frame);

  std::shared_ptr<const SymbolDef> def_;
  int current_ = 1;
  bool playing_ = true;
  // The current frame has instances left unmade for want of a runtime.
  bool unmadeInstances_ = false;
  std::map<int, FrameScript> scripts_;
  // Timeline children of the current frame, by their declaration key.
  std::map<std::string, std::weak_ptr<DisplayObject>> timelineChildren_;
  int scriptDepth_ = 0;
};

// Creates display objects of one runtime by class name: a registered C++
// class, else a generic clip from the symbol of that name in the runtime's
// library. A factory is given the runtime, so the object is built with it;
// whatever it hands back without one is given it here.
class ClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<DisplayObject>(Runtime&)>;
  explicit ClassRegistry(Runtime& rt) : runtime_(rt) {}
  void add(const std::string& className, Factory f);
  bool hasClass(const std::string& className) const { return factories_.count(className) != 0; }
  // nullptr and one log line when neither a class nor a symbol has that name.
  std::shared_ptr<DisplayObject> create(const std::string& className) const;

 private:
  Runtime& runtime_;
  std::map<std::string, Factory> factories_;
};

// The factory of a class built as T(rt, args...) with the runtime that asks.
template <class T, class... Args>
ClassRegistry::Factory factoryOf(Args... args) {
  return [args...](Runtime& rt) { return std::make_shared<T>(rt, args...); };
}

}  // namespace tarvels::platform
