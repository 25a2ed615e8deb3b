/*
 * Builds the tree of shapes, text fields, containers and clips, and works out where each object
 * lies, what it shows and what a point hits. Geometry runs bottom up: each object's local matrix
 * is joined with those of the parents below the root, and boxes are mapped through the result.
 * Containers own their children through shared pointers while children point back with a raw
 * parent_, so each change of a child list keeps both sides in step, drops cached clip lists and
 * sends events. A runtime reaches an object from its parent or from the registry, and symbol
 * instances can be made from then on. Clips build each frame by matching its declarations with the
 * children already there.
 */
#include "display.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

#include "platform/base/log.hpp"
#include "runtime.hpp"
#include "stage.hpp"

namespace tarvels::platform {

// ---------------------------------------------------------------- DisplayObject

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() = default;

// Recovers shared ownership from the raw parent_ link. It relies on the parent being held by a
// shared_ptr; for one that is not, shared_from_this throws.
std::shared_ptr<DisplayObjectContainer> DisplayObject::parentShared() const {
  if (!parent_) return nullptr;
  return std::static_pointer_cast<DisplayObjectContainer>(
      const_cast<DisplayObjectContainer*>(parent_)->shared_from_this());
}

// Null unless the topmost object is a Stage, so a detached subtree has none. The walk up is
// repeated on each call.
Stage* DisplayObject::stage() const {
  return dynamic_cast<Stage*>(root());
}

DisplayObject* DisplayObject::root() const {
  const DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return const_cast<DisplayObject*>(o);
}

// If the parent held the last reference, this object is destroyed before the call returns, so a
// caller that goes on using it needs its own pointer.
void DisplayObject::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

EventDispatcher* DisplayObject::eventParent() const { return parent_; }

// The rightmost factor applies first: scale, then rotation, then position. With scaleX 2, x 5 and
// no rotation, local 10 becomes 20 and then 25; moving first would give 30.
Matrix DisplayObject::localMatrix() const {
  return Matrix::translate(x, y) * Matrix::rotateDegrees(rotation_) * Matrix::scale(scaleX, scaleY);
}

Matrix DisplayObject::concatenatedMatrix() const {
  // The object's own matrix goes in even when it has no parent, which is why transformTo tests
  // parent_ before calling here.
  Matrix m = localMatrix();
  for (const DisplayObject* p = parent_; p && p->parent_; p = p->parent_) m = p->localMatrix() * m;
  // The root's own transform is the screen mapping of the host, not part of stage space.
  return m;
}

// Goes up to root space and, for another space, down again through that space's inverse. An object
// at x 30 in a container at x 100 has its origin at 130 in root space, and at 80 seen from a
// sibling space at x 50. A null space means root space, and the root itself maps by identity.
Matrix DisplayObject::transformTo(const DisplayObject* space) const {
  if (!parent_ && space == nullptr) return Matrix{};
  Matrix toRoot = parent_ ? concatenatedMatrix() : Matrix{};
  if (space == nullptr || space == root()) return toRoot;
  Matrix spaceToRoot = space->parent_ ? space->concatenatedMatrix() : Matrix{};
  return spaceToRoot.inverse() * toRoot;
}

Point DisplayObject::localToGlobal(Point p) const { return transformTo(nullptr).apply(p); }

Point DisplayObject::globalToLocal(Point p) const {
  return transformTo(nullptr).inverse().apply(p);
}

// The result is an upright box around the mapped corners, so for a turned object it can be larger
// than the drawing.
Rect DisplayObject::getBounds(const DisplayObject* space) const {
  return transformTo(space).applyToRect(localBounds());
}

namespace {
// Below this product of alphas the renderer draws nothing.
constexpr double kUnseenAlpha = 0.5 / 255;
// Below this a drawing is not seen though drawn: touch areas are painted at 1 / 255.
constexpr double kFaintAlpha = 4.0 / 255;

// Without the early return, boxes that lie apart would give a negative width or height. Spans 0 to
// 10 and 6 to 20 share 6 to 10, so x is 6 and w is 4.
Rect intersection(const Rect& a, const Rect& b) {
  if (!a.intersects(b)) return {};
  double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  return Rect::of(x, y, std::min(a.right(), b.right()) - x, std::min(a.bottom(), b.bottom()) - y);
}

// Here alpha is the product from the starting object down to the parent of o. All boxes are
// already in the target space, so results of children are joined without mapping them again.
Rect visibleIn(const DisplayObject& o, const DisplayObject* space, double alpha) {
  // Clamping keeps an alpha above 1 from making up for a faint parent.
  alpha *= std::clamp(o.alpha, 0.0, 1.0);
  // Returning here drops the whole subtree. An alpha of 0.04 inside another of 0.04 gives 0.0016,
  // below the limit of about 0.00196.
  if (!o.visible || o.isMask() || alpha <= kUnseenAlpha) return {};
  Rect r;
  Matrix toSpace = o.transformTo(space);
  if (const auto* t = o.asTextField()) {
    // Text counts with its whole box, however little of it the letters fill; an empty field takes
    // no room.
    if (!t->text().empty()) r.include(toSpace.applyToRect(Rect::of(0, 0, t->boxWidth, t->boxHeight)));
  } else if (const auto* shapes = o.ownShapes()) {
    // Each shape is judged by its own strongest alpha times the inherited one. A shape at 0.5
    // under 0.02 comes to 0.01, below 4 / 255 (about 0.0157), and is left out, though its children
    // may still count.
    for (const auto& s : shapes->get())
      if (alpha * s.strongestAlpha() >= kFaintAlpha) r.include(toSpace.applyToRect(s.bounds()));
  }
  if (const auto* c = o.asContainer())
    for (const auto& k : c->children()) r.include(visibleIn(*k, space, alpha));
  // The mask cuts the children's boxes too, as they are already in r. Its bounding box is used,
  // not its outline, and an object set as its own mask is not cut.
  if (auto m = o.mask(); m && m.get() != &o) r = intersection(r, m->getBounds(space));
  return r;
}
}  // namespace

// Starts at alpha 1 from o itself, so hidden, faint or masked ancestors of o do not affect the
// result.
Rect visibleBounds(const DisplayObject& o, const DisplayObject* space) { return visibleIn(o, space, 1); }

// The size as the parent sees it: scale and rotation count, position is left out as it cannot
// change a size. A box 100 wide and 20 high turned by 90 degrees has width 20.
double DisplayObject::width() const {
  Rect b = localBounds();
  if (b.empty) return 0;
  return (Matrix::rotateDegrees(rotation_) * Matrix::scale(scaleX, scaleY)).applyToRect(b).w;
}

double DisplayObject::height() const {
  Rect b = localBounds();
  if (b.empty) return 0;
  return (Matrix::rotateDegrees(rotation_) * Matrix::scale(scaleX, scaleY)).applyToRect(b).h;
}

// Turns a wanted size into a scale along the object's own x axis, before rotation. The sign of
// scaleX stays, so a mirrored object stays mirrored: content 50 wide with scaleX -1 set to 100
// gets scaleX -2. Content without width is left alone, as it would mean dividing by zero.
void DisplayObject::setWidth(double w) {
  Rect b = localBounds();
  if (b.empty || b.w <= 0 || !std::isfinite(w)) return;
  double mag = std::abs(w) / b.w;
  scaleX = std::signbit(scaleX) ? -mag : mag;
}

// Works as setWidth does, on the y axis: the sign of scaleY is kept, and empty, flat or non-finite
// input changes nothing.
void DisplayObject::setHeight(double h) {
  Rect b = localBounds();
  if (b.empty || b.h <= 0 || !std::isfinite(h)) return;
  double mag = std::abs(h) / b.h;
  scaleY = std::signbit(scaleY) ? -mag : mag;
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
  // maskedBy_ counts the objects that use one as their mask, since several may share it. The old
  // mask gives up its count before the new one gains; setting the same mask again leaves the count
  // as it was.
  if (auto old = mask_.lock()) old->maskedBy_ = std::max(0, old->maskedBy_ - 1);
  // Held weakly, so a mask lives only as long as something else owns it. Passing null takes the
  // mask off.
  mask_ = m;
  if (m) ++m->maskedBy_;
  touchDrawing();
}

// The base has no drawing to hit. Shape and DisplayObjectContainer override this with tests of
// their shapes.
bool DisplayObject::hitsLocal(Point) const { return false; }

// The point is in root space. Without shapeFlag the bounding box decides; with it the point is
// taken into local space and tested against the drawing, so a gap inside the box is a miss.
bool DisplayObject::hitTestPoint(double sx, double sy, bool shapeFlag) const {
  if (!shapeFlag) return getBounds(nullptr).contains({sx, sy});
  return hitsLocal(globalToLocal({sx, sy}));
}

// Compares upright boxes in root space, so it can be true for drawings that do not touch.
bool DisplayObject::hitTestObject(const DisplayObject& other) const {
  return getBounds(nullptr).intersects(other.getBounds(nullptr));
}

namespace {
DisplayObject& obj(PropertyTarget& t) { return static_cast<DisplayObject&>(t); }
const DisplayObject& obj(const PropertyTarget& t) { return static_cast<const DisplayObject&>(t); }

// One row of the table that findProperty searches. A row need not map to one field: "width" and
// "height" go through the setters and change the scale, while "scale" reads scaleX but writes both
// axes.
struct NamedSlot {
  std::string_view name;
  PropertySlot slot;
};
// The slots only ever see the DisplayObject that handed them out.
const NamedSlot kDisplaySlots[] = {
    {"x", {[](const PropertyTarget& t) { return obj(t).x; }, [](PropertyTarget& t, double v) { obj(t).x = v; }}},
    {"y", {[](const PropertyTarget& t) { return obj(t).y; }, [](PropertyTarget& t, double v) { obj(t).y = v; }}},
    {"rotation",
     {[](const PropertyTarget& t) { return obj(t).rotation(); },
      [](PropertyTarget& t, double v) { obj(t).setRotation(v); }}},
    {"alpha",
     {[](const PropertyTarget& t) { return obj(t).alpha; }, [](PropertyTarget& t, double v) { obj(t).alpha = v; }}},
    {"scaleX",
     {[](const PropertyTarget& t) { return obj(t).scaleX; }, [](PropertyTarget& t, double v) { obj(t).scaleX = v; }}},
    {"scaleY",
     {[](const PropertyTarget& t) { return obj(t).scaleY; }, [](PropertyTarget& t, double v) { obj(t).scaleY = v; }}},
    {"width",
     {[](const PropertyTarget& t) { return obj(t).width(); },
      [](PropertyTarget& t, double v) { obj(t).setWidth(v); }}},
    {"height",
     {[](const PropertyTarget& t) { return obj(t).height(); },
      [](PropertyTarget& t, double v) { obj(t).setHeight(v); }}},
    {"z", {[](const PropertyTarget& t) { return obj(t).z; }, [](PropertyTarget& t, double v) { obj(t).z = v; }}},
    {"rotationX",
     {[](const PropertyTarget& t) { return obj(t).rotationX; },
      [](PropertyTarget& t, double v) { obj(t).rotationX = v; }}},
    {"rotationY",
     {[](const PropertyTarget& t) { return obj(t).rotationY; },
      [](PropertyTarget& t, double v) { obj(t).rotationY = v; }}},
    {"brightness",
     {[](const PropertyTarget& t) { return obj(t).colorTransform.brightness; },
      [](PropertyTarget& t, double v) { obj(t).colorTransform.brightness = v; }}},
    {"scale",
     {[](const PropertyTarget& t) { return obj(t).scaleX; },
      [](PropertyTarget& t, double v) { obj(t).scaleX = obj(t).scaleY = v; }}},
};
}  // namespace

// The pointer leads into a static table, so a caller may keep it and use it on other display
// objects too. An unknown name gives null.
const PropertySlot* DisplayObject::findProperty(std::string_view p) const {
  for (const auto& s : kDisplaySlots)
    if (s.name == p) return &s.slot;
  return nullptr;
}

// On an unknown name out is left untouched, so the return value has to be checked before out is
// read.
bool DisplayObject::getNumber(std::string_view p, double& out) const {
  const PropertySlot* s = findProperty(p);
  if (!s) return false;
  out = s->get(*this);
  return true;
}

bool DisplayObject::setNumber(std::string_view p, double v) {
  const PropertySlot* s = findProperty(p);
  if (!s) return false;
  s->set(*this, v);
  return true;
}

// Adds the bookkeeping for frame events to the base behaviour. Objects are registered in the order
// they began to listen, and a call that the base reports as not added registers nothing.
bool DisplayObject::addEventListener(const std::string& type, const void* owner,
                                     const std::string& lname, Listener fn) {
  bool added = EventDispatcher::addEventListener(type, owner, lname, std::move(fn));
  if (!added || type != DisplayEvents::ENTER_FRAME) return added;
  // An object not held by a shared_ptr cannot be put on the waiting list; giveRuntime picks it up
  // later by asking whether it has a listener.
  if (runtime_) {
    runtime_->watchEnterFrame(this);
  } else if (auto self = std::static_pointer_cast<DisplayObject>(weak_from_this().lock())) {
    // Its tree's root keeps the order until the tree gets a runtime.
    auto& waiting = root()->waitingForFrames_;
    if (!waiting) waiting = std::make_unique<std::vector<std::weak_ptr<DisplayObject>>>();
    // The list holds weak pointers, so waiting for a runtime keeps nothing alive.
    waiting->push_back(self);
  }
  return added;
}

// An object counts as within itself, so a root that listens passes the test in adoptRuntime.
bool DisplayObject::isWithin(const DisplayObject* ancestor) const {
  for (const DisplayObject* p = this; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

// The entry point for a tree that gets its runtime. Waiting listeners are registered first, in the
// order they began to listen; giveRuntime then walks the tree and offers each listening object
// again, so watchEnterFrame has to cope with repeats.
void DisplayObject::adoptRuntime(Runtime& rt) {
  if (runtime_) return;
  if (auto waiting = std::move(waitingForFrames_)) {
    // One taken out of the tree since it started listening waits for a runtime of its own.
    for (auto& w : *waiting)
      if (auto o = w.lock(); o && o->isWithin(this)) rt.watchEnterFrame(o.get());
  }
  giveRuntime(rt);
}

void DisplayObject::giveRuntime(Runtime& rt) {
  // The first runtime stays. Stopping here also skips the subtree, which got its runtime along
  // with this object.
  if (runtime_) return;
  // Set before anything else runs, since gotRuntime may build children that need it.
  runtime_ = &rt;
  // A listener the root did not keep (an object off the heap, or one that
  // came from another tree without a runtime) is watched in tree order.
  if (hasEventListener(DisplayEvents::ENTER_FRAME)) rt.watchEnterFrame(this);
  // Comes before the walk over the children because it may add some. The loop after it goes by
  // index and reads the size anew each time, so a list that grows does not break it.
  gotRuntime();
  // An object that has a runtime hands it to whatever is added under it, so a
  // child with one has a whole subtree with one.
  if (auto* c = asContainer())
    for (std::size_t i = 0; i < c->children().size(); ++i) c->children()[i]->giveRuntime(rt);
}

// Tells this object alone; the override in DisplayObjectContainer passes the news down the tree.
void DisplayObject::notifyStage(bool added) {
  Event e(added ? DisplayEvents::ADDED_TO_STAGE : DisplayEvents::REMOVED_FROM_STAGE);
  dispatchEvent(e);
}

// ---------------------------------------------------------------- Shape

Rect Shape::contentBounds() const {
  Rect r;
  for (const auto& s : graphics) r.include(s.bounds());
  return r;
}

bool Shape::hitsLocal(Point p) const {
  for (const auto& s : graphics)
    if (s.contains(p)) return true;
  return false;
}

// ---------------------------------------------------------------- TextField

TextField::TextField(const TextDef& def)
    : format(def.format),
      boxWidth(def.w),
      boxHeight(def.h),
      input(def.input),
      multiline(def.multiline),
      restrict(def.restrict),
      maxChars(def.maxChars),
      text_(def.text) {}

// Text set by code sends no CHANGE event and is not checked against restrict or maxChars; typeText
// does both. Setting the same text also leaves the selection as it is.
void TextField::setText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  selectionAll_ = false;
  touchDrawing();
}

bool TextField::accepts(char32_t ch) const {
  // With no restriction, everything but control characters may be typed.
  if (restrict.empty()) return ch >= 0x20 && ch != 0x7f;
  // A restrict string lists characters and ranges ("0-9", "a-zA-Z ").
  for (std::size_t i = 0; i < restrict.size(); ++i) {
    auto lo = static_cast<unsigned char>(restrict[i]);
    // In "a-zA-Z " the loop reads a to z, skips to A, reads A to Z and ends on the single space. A
    // hyphen with nothing after it, as in "0-9-", stands for itself. A range whose ends are
    // reversed matches nothing.
    if (i + 2 < restrict.size() && restrict[i + 1] == '-') {
      auto hi = static_cast<unsigned char>(restrict[i + 2]);
      if (ch >= lo && ch <= hi) return true;
      i += 2;
    } else if (ch == lo) {
      return true;
    }
  }
  return false;
}

// Builds the new text aside and stores it at the end. Refused characters are skipped and later
// ones are still tried.
bool TextField::typeText(const std::string& typed) {
  std::string next = selectionAll_ ? std::string() : text_;
  // Typing over a full selection removes the old text even if every typed character is refused,
  // and that counts as a change.
  bool changed = selectionAll_ && !text_.empty();
  for (std::size_t i = 0; i < typed.size();) {
    // Decode one UTF-8 sequence; restrictions apply to whole characters.
    auto c = static_cast<unsigned char>(typed[i]);
    // The lead byte gives the length of the sequence; a byte that cannot lead one is taken as a
    // single character.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off at the end of the input is dropped.
    if (i + len > typed.size()) break;
    // The mask strips the length bits from the lead byte. For C3 A9 the length is 2, C3 & 1F
    // leaves 3, and 3 shifted by 6 joined with 29 gives E9, the code of é.
    char32_t cp = len == 1 ? c : static_cast<char32_t>(c & (0x7f >> len));
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(typed[i + k]) & 0x3f);
    if (accepts(cp)) {
      std::size_t chars = 0;
      // Continuation bytes are not counted, so maxChars limits characters, not bytes.
      for (unsigned char b : next) chars += (b & 0xc0) != 0x80;
      // At the limit the rest of the input is dropped: with "abc" and maxChars 4, typing "def"
      // gives "abcd". Zero means no limit.
      if (maxChars > 0 && static_cast<int>(chars) >= maxChars) break;
      next.append(typed, i, len);
      changed = true;
    }
    i += len;
  }
  selectionAll_ = false;
  if (!changed) return false;
  // Stored before the event goes out, so listeners read the new text.
  text_ = next;
  touchDrawing();
  Event e(CHANGE, true);
  dispatchEvent(e);
  return true;
}

// Takes away the whole text if it is selected, otherwise the last character. An empty field
// returns false and sends no event.
bool TextField::backspace() {
  if (selectionAll_) {
    selectionAll_ = false;
    if (text_.empty()) return false;
    text_.clear();
  } else {
    if (text_.empty()) return false;
    // Steps back over continuation bytes to the lead byte, so no half character remains. In 61 C3
    // A9 n goes from 2 to 1, and erasing from there leaves 61.
    std::size_t n = text_.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(text_[n]) & 0xc0) == 0x80) --n;
    text_.erase(n);
  }
  touchDrawing();
  Event e(CHANGE, true);
  dispatchEvent(e);
  return true;
}

// ---------------------------------------------------------------- DisplayObjectContainer

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children that outlive their container (held elsewhere) must not point back at it.
  for (auto& c : children_)
    if (c->parent_ == this) c->parent_ = nullptr;
}

// Run before a list is altered, while the parent links still lead to every container whose cache
// holds the old state.
void DisplayObjectContainer::childListChanging() {
  // Every container above one whose list is unknown is unknown too: the walk
  // up may stop at the first.
  DisplayObject* top = this;
  for (DisplayObjectContainer* c = this; c; c = c->parent_) {
    top = c;
    if (!c->clipsBelowKnown_) {
      // The caches above are already clear, but the runtime must still hear of the change, so this
      // jumps to the root to look for the stage.
      top = c->root();
      break;
    }
    c->clipsBelowKnown_ = false;
    c->clipsBelow_.clear();
  }
  if (auto* s = dynamic_cast<Stage*>(top))
    if (auto* rt = s->runtimeOrNull()) rt->childListChanged();
}

// Lists the clips with more than one frame in this subtree, itself first, then its children in
// order. A three-frame clip holding a sprite with a five-frame clip gives those two clips. The
// reference is to the cache, which childListChanging clears, so a caller that may change the tree
// while looping needs a copy.
const std::vector<MovieClip*>& DisplayObjectContainer::clipsBelow() {
  if (clipsBelowKnown_) return clipsBelow_;
  clipsBelow_.clear();
  if (auto* mc = asMovieClip(); mc && mc->totalFrames() > 1) clipsBelow_.push_back(mc);
  for (const auto& k : children_)
    if (auto* c = k->asContainer()) {
      // Asking each child container fills its cache too. Hence a known list implies known lists
      // below it, which lets childListChanging stop at the first unknown one.
      const auto& below = c->clipsBelow();
      clipsBelow_.insert(clipsBelow_.end(), below.begin(), below.end());
    }
  clipsBelowKnown_ = true;
  return clipsBelow_;
}

// Puts the child on top. One already here is taken out before it is inserted, so its end place is
// one lower: the first of three children ends at index 2.
DisplayObjectContainer::Ptr DisplayObjectContainer::addChild(Ptr child) {
  return addChildAt(std::move(child), numChildren() - (child && child->parent_ == this ? 1 : 0));
}

// Places the child at index, taking it from its old parent if it has one. Such a move sends ADDED
// but no REMOVED. Null, or the container itself, is handed back with nothing done.
DisplayObjectContainer::Ptr DisplayObjectContainer::addChildAt(Ptr child, int index) {
  if (!child || child.get() == this) return child;
  // A container placed inside its own descendant would make a loop, and every walk up parent_
  // would run forever.
  if (child->asContainer() && child->asContainer()->contains(this)) {
    trace("addChild: an object cannot be added to its own descendant");
    return nullptr;
  }
  // Read before the child is unhooked, since its link to the old stage is lost then.
  Stage* oldStage = child->stage();
  bool wasOnStage = oldStage != nullptr;
  if (child->parent_) child->parent_->childListChanging();
  childListChanging();
  if (child->parent_) {
    auto keep = child;
    child->parent_->children_.erase(std::find(child->parent_->children_.begin(),
                                              child->parent_->children_.end(), child));
    child->parent_ = nullptr;
  }
  // Clamped after the child was taken out, so index counts places in the list without it.
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, child);
  child->parent_ = this;
  if (runtime_) {
    child->adoptRuntime(*runtime_);
  } else if (auto waiting = std::move(child->waitingForFrames_)) {
    // Without a runtime, the listeners that waited at the child's root join those at this tree's
    // root, behind the ones already there and in their own order.
    auto& mine = root()->waitingForFrames_;
    if (!mine) mine = std::make_unique<std::vector<std::weak_ptr<DisplayObject>>>();
    mine->insert(mine->end(), waiting->begin(), waiting->end());
  }
  Event added(DisplayEvents::ADDED, true);
  child->dispatchEvent(added);
  // Asked again after the event, since a listener may have moved the child. A move within the
  // stage leaves both answers true and sends no stage event.
  bool nowOnStage = child->onStage();
  if (wasOnStage && !nowOnStage) oldStage->noteDetached();
  if (nowOnStage != wasOnStage) child->notifyStage(nowOnStage);
  return child;
}

DisplayObjectContainer::Ptr DisplayObjectContainer::removeChild(const Ptr& child) {
  return removeChild(child.get());
}

DisplayObjectContainer::Ptr DisplayObjectContainer::removeChild(DisplayObject* child) {
  int i = getChildIndex(child);
  if (i < 0) return nullptr;
  return removeChildAt(i);
}

DisplayObjectContainer::Ptr DisplayObjectContainer::removeChildAt(int index) {
  if (index < 0 || index >= numChildren()) return nullptr;
  // This copy keeps the child alive while listeners run and after it leaves the list.
  Ptr child = children_[static_cast<std::size_t>(index)];
  bool wasOnStage = child->onStage();
  childListChanging();
  // Sent while the child is still in the list with its parent set, so listeners can still see
  // where it was.
  Event removed(DisplayEvents::REMOVED, true);
  child->dispatchEvent(removed);
  // A listener may already have moved it.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return child;
  if (wasOnStage) child->notifyStage(false);
  it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
  child->parent_ = nullptr;
  // The container's own stage is asked, as the child no longer has a way up to it.
  if (wasOnStage)
    if (auto* s = stage()) {
      s->noteDetached();
      s->stopDragsOf(child.get());
    }
  return child;
}

void DisplayObjectContainer::removeChildren() {
  while (numChildren() > 0) removeChildAt(numChildren() - 1);
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

// The index refers to the list without the child: moving A in A, B, C to 1 gives B, A, C. No
// events are sent, as the child stays in the same parent.
bool DisplayObjectContainer::setChildIndex(const Ptr& child, int index) {
  int from = getChildIndex(child.get());
  if (from < 0) return false;
  childListChanging();
  children_.erase(children_.begin() + from);
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, child);
  return true;
}

void DisplayObjectContainer::swapChildren(const Ptr& a, const Ptr& b) {
  int ia = getChildIndex(a.get()), ib = getChildIndex(b.get());
  if (ia < 0 || ib < 0) return;
  childListChanging();
  std::swap(children_[static_cast<std::size_t>(ia)], children_[static_cast<std::size_t>(ib)]);
}

DisplayObjectContainer::Ptr DisplayObjectContainer::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

// Where several children share a name, the lowest one is found.
DisplayObjectContainer::Ptr DisplayObjectContainer::getChildByName(const std::string& n) const {
  for (const auto& c : children_)
    if (c->name == n) return c;
  return nullptr;
}

// Follows names joined by dots: "menu.ok" finds the child menu, then ok inside it. A missing name
// gives null, as does an empty step, whether from an empty path, a doubled dot or a dot at the
// end.
DisplayObjectContainer::Ptr DisplayObjectContainer::findByPath(const std::string& path) const {
  const DisplayObjectContainer* at = this;
  Ptr found;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t dot = path.find('.', start);
    std::string step = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // Here at is null when the step before found something that is not a container, so the path
    // cannot go deeper.
    if (!at || step.empty()) return nullptr;
    found = at->getChildByName(step);
    if (!found) return nullptr;
    if (dot == std::string::npos) return found;
    at = found->asContainer();
    start = dot + 1;
  }
  return nullptr;
}

// True for the container itself as well, which addChildAt counts on to refuse loops.
bool DisplayObjectContainer::contains(const DisplayObject* o) const {
  for (const DisplayObject* p = o; p; p = p->parent()) {
    if (p == this) return true;
  }
  return false;
}

// Covers the container's own shapes; localBounds adds the children.
Rect DisplayObjectContainer::contentBounds() const {
  Rect r;
  for (const auto& s : graphics) r.include(s.bounds());
  return r;
}

Rect DisplayObjectContainer::localBounds() const {
  Rect r = contentBounds();
  for (const auto& c : children_) {
    // A hidden child without drawAhead still counts, so toggling its visible flag does not change
    // the container's size.
    if (c->isMask() || (c->drawAhead && !c->visible)) continue;  // never shown: takes no room
    r.include(c->localMatrix().applyToRect(c->localBounds()));
  }
  return r;
}

// Tests the own shapes, then the children with the point taken into their space. Hidden children
// and masks cannot be hit; alpha plays no part.
bool DisplayObjectContainer::hitsLocal(Point p) const {
  for (const auto& s : graphics)
    if (s.contains(p)) return true;
  for (const auto& c : children_) {
    if (!c->visible || c->isMask()) continue;
    auto q = c->parentToLocal(p);
    if (q && c->hitsLocal(*q)) return true;
  }
  return false;
}

void DisplayObjectContainer::notifyStage(bool added) {
  DisplayObject::notifyStage(added);
  // A copy, because listeners may alter the list during the loop. A child that has left by its
  // turn is not told here.
  auto kids = children_;
  for (auto& c : kids)
    if (c->parent() == this) c->notifyStage(added);
}

// ---------------------------------------------------------------- Sprite

void Sprite::startTouchDrag(int id, bool lockCenter, std::optional<Rect> bounds) {
  // Off the stage there is nothing to run a drag, so the call does nothing.
  if (auto* s = stage()) s->startDrag(this, id, lockCenter, bounds);
}

void Sprite::stopTouchDrag(int id) {
  if (auto* s = stage()) s->stopDrag(this, id);
}

// ---------------------------------------------------------------- MovieClip

MovieClip::MovieClip() = default;

// Copies the definition into shared ownership, so the clip does not depend on the caller's object.
MovieClip::MovieClip(const SymbolDef& def) : MovieClip(std::make_shared<const SymbolDef>(def)) {}

MovieClip::MovieClip(std::shared_ptr<const SymbolDef> def) : def_(std::move(def)) {
  if (!def_ || def_->frames.empty()) throw std::runtime_error("a clip needs a symbol with frames");
  buildFrame(1);
  // The constructor builds frame 1 without enterFrame, so the frame's stop mark has to be applied
  // here.
  if (!def_->frames.empty() && def_->frames[0].stop) playing_ = false;
}

MovieClip::MovieClip(Runtime& rt, std::shared_ptr<const SymbolDef> def) : def_(std::move(def)) {
  if (!def_ || def_->frames.empty()) throw std::runtime_error("a clip needs a symbol with frames");
  // Given before the first frame is built, so its instances are made at once.
  adoptRuntime(rt);
  buildFrame(1);
  if (!def_->frames.empty() && def_->frames[0].stop) playing_ = false;
}

namespace {
// Throws with the name asked for, before the clip's constructor gets a null definition.
std::shared_ptr<const SymbolDef> lookupSymbol(const Runtime& rt, const std::string& n) {
  auto d = rt.symbols.findShared(n);
  if (!d) throw std::runtime_error("no symbol named '" + n + "'");
  return d;
}
}  // namespace

MovieClip::MovieClip(Runtime& rt, const std::string& symbolName) : MovieClip(rt, lookupSymbol(rt, symbolName)) {}

// Called by giveRuntime once runtime_ is set, so this second build can create the symbol
// instances.
void MovieClip::gotRuntime() {
  // The frame keeps what it has and makes the instances it could not.
  if (unmadeInstances_) buildFrame(current_);
}

MovieClip::~MovieClip() = default;

void MovieClip::missingPart(const std::string& path, bool wrongType) const {
  std::string who = def_ ? def_->name : std::string("clip");
  throw std::runtime_error(who + (wrongType ? ": part of the wrong kind: " : ": missing part: ") +
                           path);
}

// Frames count from 1 and the vector from 0, hence the - 1.
std::string MovieClip::currentFrameLabel() const {
  if (!def_) return {};
  return def_->frames[static_cast<std::size_t>(current_ - 1)].label;
}

// The nearest label at or before the current frame. With "idle" on 1 and "run" on 5, frame 7 gives
// "run".
std::string MovieClip::currentLabel() const {
  if (!def_) return {};
  for (int f = current_; f >= 1; --f) {
    const auto& l = def_->frames[static_cast<std::size_t>(f - 1)].label;
    if (!l.empty()) return l;
  }
  return {};
}

std::vector<std::pair<std::string, int>> MovieClip::currentLabels() const {
  std::vector<std::pair<std::string, int>> out;
  if (!def_) return out;
  for (std::size_t i = 0; i < def_->frames.size(); ++i)
    if (!def_->frames[i].label.empty()) out.emplace_back(def_->frames[i].label, static_cast<int>(i) + 1);
  return out;
}

// Zero means not found, as frames count from 1. If a label occurs twice, the first frame wins.
int MovieClip::frameOfLabel(const std::string& label) const {
  if (!def_) return 0;
  for (std::size_t i = 0; i < def_->frames.size(); ++i)
    if (def_->frames[i].label == label) return static_cast<int>(i) + 1;
  return 0;
}

// A clip with one frame and no scripts has nothing to play and stays stopped.
void MovieClip::play() { playing_ = totalFrames() > 1 || !scripts_.empty(); }
void MovieClip::stop() { playing_ = false; }

bool MovieClip::gotoAndStop(int frame) {
  // Set before the frame is entered, so that a script on it can still call play.
  playing_ = false;
  return enterFrame(frame, true);
}

bool MovieClip::gotoAndPlay(int frame) {
  playing_ = true;
  return enterFrame(frame, true);
}

bool MovieClip::gotoAndStop(const std::string& label) {
  int f = frameOfLabel(label);
  // An unknown label leaves both the frame and the playing state alone.
  if (f == 0) {
    trace("gotoAndStop: no frame labelled '" + label + "' in " + (def_ ? def_->name : name));
    return false;
  }
  return gotoAndStop(f);
}

bool MovieClip::gotoAndPlay(const std::string& label) {
  int f = frameOfLabel(label);
  if (f == 0) {
    trace("gotoAndPlay: no frame labelled '" + label + "' in " + (def_ ? def_->name : name));
    return false;
  }
  return gotoAndPlay(f);
}

void MovieClip::nextFrame() {
  playing_ = false;
  if (current_ < totalFrames()) enterFrame(current_ + 1, true);
}

void MovieClip::prevFrame() {
  playing_ = false;
  if (current_ > 1) enterFrame(current_ - 1, true);
}

// Replaces an earlier script on that frame. A script for the current frame is not run now but the
// next time the frame is entered.
void MovieClip::addFrameScript(int frame, FrameScript fn) {
  if (frame < 1 || frame > totalFrames()) {
    trace("addFrameScript: no frame " + std::to_string(frame) + " in " + (def_ ? def_->name : name));
    return;
  }
  scripts_[frame] = std::move(fn);
}

void MovieClip::advanceFrame() {
  if (!playing_) return;
  int n = totalFrames();
  if (n <= 1) return;
  // After the last frame the clip starts again at 1.
  enterFrame(current_ >= n ? 1 : current_ + 1, true);
}

// The way all frame changes go after construction. Entering the current frame again rebuilds
// nothing but does run its script.
bool MovieClip::enterFrame(int frame, bool runScript) {
  if (frame < 1 || frame > totalFrames()) {
    trace("goto: no frame " + std::to_string(frame) + " in " + (def_ ? def_->name : name));
    return false;
  }
  if (frame != current_) {
    buildFrame(frame);
    // Applied after the caller set playing_, so gotoAndPlay to another frame marked stop stands
    // still there, unless the script calls play.
    if (def_ && def_->frames[static_cast<std::size_t>(frame - 1)].stop) playing_ = false;
  }
  if (runScript) {
    auto it = scripts_.find(frame);
    // A script may jump to a frame whose script jumps again. Past 16 nested scripts the frame
    // still changes but its script is not run, which ends an endless chain.
    if (it != scripts_.end() && scriptDepth_ < 16) {
      // The script may drop the last reference to this clip.
      auto keep = weak_from_this().lock();
      // A copy, since the script may replace its own entry in scripts_ while it runs.
      FrameScript fn = it->second;
      ++scriptDepth_;
      fn();
      --scriptDepth_;
    }
  }
  return true;
}

namespace {
std::string declarationKey(const ChildDef& c, std::size_t index) {
  // Named children keep identity by name and class; unnamed ones by place and class.
  // A text field whose text differs from frame to frame is a new field on each,
  // as a drawn caption is.
  std::string kind = c.symbol.empty() ? (c.text ? "#text:" + c.text->text : "#shape") : c.symbol;
  // A child "btn" of symbol "Button" gets "btn|Button"; an unnamed drawing in third place gets
  // "#2|#shape".
  return (c.name.empty() ? "#" + std::to_string(index) : c.name) + "|" + kind;
}

std::shared_ptr<DisplayObject> instantiate(Runtime* rt, const std::shared_ptr<const SymbolDef>& def,
                                           const ChildDef& c) {
  std::shared_ptr<DisplayObject> o;
  if (!c.symbol.empty()) {
    // Without a runtime no symbol can be made, and null goes back to buildFrame.
    if (rt) o = rt->classes.create(c.symbol);
    if (!o) return nullptr;
    if (c.frame) {
      if (auto* mc = dynamic_cast<MovieClip*>(o.get())) mc->gotoAndStop(*c.frame);
    }
  } else if (c.text) {
    o = std::make_shared<TextField>(*c.text);
  } else {
    o = std::make_shared<Shape>(ShapeList::sharing(def, c.shapes));
  }
  // Name and placement are set when the object is made. buildFrame does not set them again on a
  // child it keeps, so what code changed since then survives a frame change.
  o->name = c.name;
  o->x = c.x;
  o->y = c.y;
  o->setRotation(c.rotation);
  o->scaleX = c.scaleX;
  o->scaleY = c.scaleY;
  o->alpha = c.alpha;
  o->visible = c.visible;
  o->colorTransform.brightness = c.brightness;
  return o;
}
}  // namespace

// Brings the clip to the given frame, which callers have checked to be in range. It matches
// declarations with existing children by key, makes those that are new, removes those that are
// gone, then orders the list and links masks.
void MovieClip::buildFrame(int frame) {
  if (!def_) return;
  const FrameDef& fd = def_->frames[static_cast<std::size_t>(frame - 1)];
  // Set first, so listeners called during the rebuild see the new frame.
  current_ = frame;
  // The symbol's own list, shared: a frame change copies no shapes.
  auto frameShapes = ShapeList::sharing(def_, fd.shapes);
  if (!graphics.sameListAs(frameShapes)) {
    graphics = std::move(frameShapes);
    touchDrawing();
  }

  // Children declared on both frames keep their identity and state; the rest of the
  // old frame's timeline children go, and the new frame's new ones are made.
  std::map<std::string, std::weak_ptr<DisplayObject>> next;
  std::vector<std::shared_ptr<DisplayObject>> ordered;
  unmadeInstances_ = false;
  for (std::size_t i = 0; i < fd.children.size(); ++i) {
    const ChildDef& c = fd.children[i];
    std::string key = declarationKey(c, i);
    std::shared_ptr<DisplayObject> o;
    auto it = timelineChildren_.find(key);
    if (it != timelineChildren_.end()) o = it->second.lock();
    if (o && o->parent() != this) o = nullptr;  // code took it elsewhere
    if (o && c.symbol.empty() && !c.text) {
      // A kept inline drawing takes this frame's shapes.
      if (auto* shape = dynamic_cast<Shape*>(o.get())) {
        auto shapes = ShapeList::sharing(def_, c.shapes);
        if (!shape->graphics.sameListAs(shapes)) {
          shape->graphics = std::move(shapes);
          shape->touchDrawing();
        }
      }
    }
    if (!o) o = instantiate(runtimeOrNull(), def_, c);
    if (!o) {
      // Only a missing runtime is worth another try later; a symbol that failed with one present
      // is not marked.
      unmadeInstances_ = unmadeInstances_ || !runtimeOrNull();
      continue;
    }
    next[key] = o;
    // Until they are added below, new children are owned by this vector alone, as the map holds
    // them weakly.
    ordered.push_back(o);
  }
  for (auto& [key, weak] : timelineChildren_) {
    if (next.count(key)) continue;
    // A child that code has moved elsewhere is no longer the timeline's to remove.
    if (auto o = weak.lock())
      if (o->parent() == this) removeChild(o.get());
  }
  timelineChildren_ = std::move(next);
  // Timeline children stand in declaration order below anything code added.
  // The ones already here move to the front in one pass; then each new one is
  // added at its own place (inserting in rising order puts each where it ends).
  std::unordered_set<const DisplayObject*> declared;
  // Two declarations with the same key can find the same kept object, which must stand in the list
  // once; its first place counts.
  std::erase_if(ordered, [&](const auto& o) { return !declared.insert(o.get()).second; });
  // With A, B and a code-added X, and a new frame declaring B and a new N: A has gone, the order
  // becomes B, X, and N is then added at 1, giving B, N, X.
  std::vector<Ptr> order;
  order.reserve(children_.size() + ordered.size());
  for (auto& o : ordered)
    if (o->parent() == this) order.push_back(o);
  for (auto& c : children_)
    if (!declared.count(c.get())) order.push_back(c);
  // Most frame changes keep the same children in the same order: no change then.
  if (order != children_) {
    childListChanging();
    children_ = std::move(order);
  }
  int at = 0;
  for (auto& o : ordered) {
    if (o->parent() != this) addChildAt(o, at);
    ++at;
  }
  // Done last because a mask is found by name among the children and may be declared after the
  // object it covers.
  for (std::size_t i = 0; i < fd.children.size(); ++i) {
    const ChildDef& c = fd.children[i];
    if (c.mask.empty()) continue;
    auto target = timelineChildren_[declarationKey(c, i)].lock();
    auto m = getChildByName(c.mask);
    if (target && m) target->setMask(m);
  }
}

// ---------------------------------------------------------------- ClassRegistry

void ClassRegistry::add(const std::string& className, Factory f) {
  factories_[className] = std::move(f);
}

// A registered factory goes before a symbol of the same name. Failure gives null, which buildFrame
// skips, so one bad instance does not stop the rest of the frame.
std::shared_ptr<DisplayObject> ClassRegistry::create(const std::string& className) const {
  auto it = factories_.find(className);
  try {
    if (it != factories_.end()) {
      auto o = it->second(runtime_);
      // Has no effect if the factory already gave the object its runtime.
      if (o) o->adoptRuntime(runtime_);
      return o;
    }
    if (auto d = runtime_.symbols.findShared(className)) return std::make_shared<MovieClip>(runtime_, d);
  } catch (const std::exception& e) {
    trace("cannot create '" + className + "': " + e.what());
    return nullptr;
  }
  trace("no class or symbol named '" + className + "'");
  return nullptr;
}

// ---------------------------------------------------------------- SymbolLibrary

void SymbolLibrary::add(SymbolDef def) {
  // A MovieClip refuses a definition without frames, so an empty one gets a single blank frame.
  if (def.frames.empty()) def.frames.emplace_back();
  // Copied first, as def is moved from in the next statement.
  std::string n = def.name;
  // Adding a name again replaces the entry; clips already made keep the old definition through
  // their own pointer.
  symbols_[n] = std::make_shared<const SymbolDef>(std::move(def));
}

// The plain pointer does not own the definition, so it may dangle once the entry is replaced;
// findShared gives one that can be kept.
const SymbolDef* SymbolLibrary::find(const std::string& n) const { return findShared(n).get(); }

std::shared_ptr<const SymbolDef> SymbolLibrary::findShared(const std::string& n) const {
  auto it = symbols_.find(n);
  return it == symbols_.end() ? nullptr : it->second;
}

std::vector<std::string> SymbolLibrary::names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : symbols_) out.push_back(k);
  return out;
}

}  // namespace tarvels::platform
