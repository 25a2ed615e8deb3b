/*
 * Turns the host's touches and keys into events on display objects. A move or lift first stores
 * the new point, then moves the object dragged by that finger, then hit-tests for a target, then
 * dispatches. Touches and drags are kept in two maps keyed by the same touch id, and a move or
 * lift for an id that is not down is ignored. Objects are held weakly between calls and locked
 * before use, so neither a touch, a drag nor the focus keeps an object alive.
 */
#include "stage.hpp"

#include <algorithm>

#include "platform/base/log.hpp"

namespace tarvels::platform {

Stage::Stage() { name = "stage"; }

std::optional<Point> Stage::touchPosition(int id) const {
  auto it = touches_.find(id);
  if (it == touches_.end()) return std::nullopt;
  return it->second.at;
}

// Ids come out in ascending order, as the map keeps them, not in the order the touches began.
std::vector<int> Stage::activeTouches() const {
  std::vector<int> out;
  for (auto& [id, t] : touches_) out.push_back(id);
  return out;
}

// Carries the point down the tree, converting it to each object's own units at every level. p
// stays in stage units throughout because the mask test takes stage coordinates. A Miss sends the
// caller on to whatever lies beneath.
Stage::Hit Stage::hitIn(DisplayObject& o, Point pInParent, Point p) {
  if (!o.visible || o.isMask()) return {};
  auto localOpt = o.parentToLocal(pInParent);
  if (!localOpt) return {};
  Point local = *localOpt;
  if (o.hasMask()) {
    // Outside the mask nothing of the object is there to touch.
    auto mk = o.mask();
    if (mk && !mk->hitTestPoint(p.x, p.y, true)) return {};
  }
  if (auto* c = o.asContainer()) {
    // Topmost child first. Nothing runs during a hit test, so the list cannot change.
    const auto& kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      Hit h = hitIn(**it, local, p);
      if (h.kind == Hit::Miss) continue;
      // mouseChildren = false: the container stands for everything inside it,
      // and a container that takes no touches lets them through whole.
      if (!c->mouseChildren) return c->mouseEnabled ? Hit{Hit::Target, &o} : Hit{};
      if (h.kind == Hit::Target) return h;
      // A plain drawing belongs to its container; one that takes no touches is
      // see-through, so the search goes on beneath.
      if (c->mouseEnabled) return {Hit::Target, &o};
    }
    // Tested after the children, so a child under the point wins over the container's own drawing.
    // The order of the shapes does not matter, since any hit gives the same answer.
    for (const auto& s : c->graphics)
      if (s.contains(local)) return c->mouseEnabled ? Hit{Hit::Target, &o} : Hit{};
    return {};
  }
  if (!o.hitsLocal(local)) return {};
  // A Drawing names no target; the enclosing container decides whether it takes the touch.
  if (!o.isInteractive()) return {Hit::Drawing, nullptr};
  return o.mouseEnabled ? Hit{Hit::Target, &o} : Hit{};
}

std::shared_ptr<DisplayObject> Stage::touchTarget(double x, double y) {
  Point p{x, y};
  Hit h = hitIn(*this, p, p);
  // Both a Miss and a Drawing with no container to claim it fall back to the stage.
  if (h.kind == Hit::Target && h.target) return h.target->self();
  return self();
}

void Stage::send(const std::shared_ptr<DisplayObject>& target, const char* type, bool bubbles,
                 int id, const Touch& t, bool mouse) {
  if (!target) return;
  std::unique_ptr<TouchEvent> e = mouse ? std::make_unique<MouseEvent>(type, bubbles)
                                        : std::make_unique<TouchEvent>(type, bubbles);
  e->touchPointID = id;
  e->isPrimaryTouchPoint = t.primary;
  e->stageX = t.at.x;
  e->stageY = t.at.y;
  // Worked out afresh for each target, because roll events send one touch to several objects with
  // different local units.
  Point local = target->globalToLocal(t.at);
  e->localX = local.x;
  e->localY = local.y;
  target->dispatchEvent(*e);
}

namespace {
// The object and its ancestors, innermost first.
std::vector<std::shared_ptr<DisplayObject>> chain(const std::shared_ptr<DisplayObject>& o) {
  // Shared pointers, so listeners that reparent or drop objects during the dispatch neither change
  // the list nor free its members.
  std::vector<std::shared_ptr<DisplayObject>> out;
  for (std::shared_ptr<DisplayObject> p = o; p; p = p->parentShared()) out.push_back(p);
  return out;
}
}  // namespace

// Both chains are taken before the first event goes out. For a finger sliding from A to its
// sibling B under P, A gets out and roll-out, B gets over and roll-over, and P gets no roll event
// because it is in both chains.
void Stage::rollEvents(const std::shared_ptr<DisplayObject>& from,
                       const std::shared_ptr<DisplayObject>& to, int id, const Touch& t) {
  auto fromChain = from ? chain(from) : std::vector<std::shared_ptr<DisplayObject>>{};
  auto toChain = to ? chain(to) : std::vector<std::shared_ptr<DisplayObject>>{};
  auto in = [](const std::vector<std::shared_ptr<DisplayObject>>& v, const DisplayObject* o) {
    return std::any_of(v.begin(), v.end(), [o](auto& p) { return p.get() == o; });
  };
  if (from) {
    send(from, TouchEvents::TOUCH_OUT, true, id, t);
    for (auto& o : fromChain)
      if (!in(toChain, o.get())) send(o, TouchEvents::TOUCH_ROLL_OUT, false, id, t);
  }
  if (to) {
    send(to, TouchEvents::TOUCH_OVER, true, id, t);
    // Outermost newly entered object first, as a finger enters from outside in.
    for (auto it = toChain.rbegin(); it != toChain.rend(); ++it)
      if (!in(fromChain, it->get())) send(*it, TouchEvents::TOUCH_ROLL_OVER, false, id, t);
  }
}

void Stage::touchDown(int id, double x, double y) {
  if (touches_.count(id)) touchUp(id, x, y);  // a lost lift: end the old touch first
  Touch t;
  t.at = {x, y};
  // Decided before the touch is stored, so only one that starts with no other finger down is
  // primary. With 0 down, then 1 down, then 0 lifted, touch 1 is still not primary.
  t.primary = touches_.empty();
  auto target = touchTarget(x, y);
  t.began = target;
  t.over = target;
  // Stored before any event goes out, because a listener that starts a drag needs startDrag to
  // find this id.
  touches_[id] = t;
  rollEvents(nullptr, target, id, t);
  send(target, TouchEvents::TOUCH_BEGIN, true, id, t);
  if (t.primary) send(target, MouseEvents::MOUSE_DOWN, true, id, t, true);
}

void Stage::touchMove(int id, double x, double y) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  it->second.at = {x, y};
  // Before the hit test, so the target is found with the dragged object already in its new place.
  applyDrags(id, {x, y});
  // A copy, since a listener may end this touch and leave the iterator invalid.
  Touch t = it->second;
  auto target = touchTarget(x, y);
  auto old = t.over.lock();
  if (old != target) {
    touches_[id].over = target;
    rollEvents(old, target, id, t);
  }
  send(target, TouchEvents::TOUCH_MOVE, true, id, t);
  if (t.primary) send(target, MouseEvents::MOUSE_MOVE, true, id, t, true);
}

void Stage::touchUp(int id, double x, double y) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  it->second.at = {x, y};
  applyDrags(id, {x, y});
  Touch t = it->second;
  // Erased before the events, so listeners already see the finger as lifted and cannot start a
  // drag with it. An existing drag lasts until they have all run.
  touches_.erase(it);
  auto target = touchTarget(x, y);
  auto began = t.began.lock();
  send(target, TouchEvents::TOUCH_END, true, id, t);
  // A tap needs the lift to land on the object the touch began on; if that object is gone, began
  // is null and no tap is sent.
  if (began && began == target) send(target, TouchEvents::TOUCH_TAP, true, id, t);
  if (t.primary) {
    send(target, MouseEvents::MOUSE_UP, true, id, t, true);
    if (began && began == target) send(target, MouseEvents::CLICK, true, id, t, true);
  }
  drags_.erase(id);
}

bool Stage::keyDown(Key k) {
  KeyboardEvent e(KeyboardEvent::KEY_DOWN, k);
  auto f = focus();
  return f ? f->dispatchEvent(e) : dispatchEvent(e);
}

bool Stage::keyUp(Key k) {
  KeyboardEvent e(KeyboardEvent::KEY_UP, k);
  auto f = focus();
  return f ? f->dispatchEvent(e) : dispatchEvent(e);
}

void Stage::setFocus(const std::shared_ptr<DisplayObject>& f) {
  auto old = focus_.lock();
  if (old == f) return;
  // Set before either event, so a listener to the focus-out already sees the new focus.
  focus_ = f;
  if (old) {
    Event out(TextField::FOCUS_OUT, true);
    old->dispatchEvent(out);
  }
  if (f) {
    Event in(TextField::FOCUS_IN, true);
    f->dispatchEvent(in);
  }
}

// Does nothing unless the finger is down and the sprite has a parent. With the sprite at x 100 and
// the finger at 130 the offset is -30, so a finger at 150 puts it at 120.
void Stage::startDrag(Sprite* s, int id, bool lockCenter, std::optional<Rect> bounds) {
  auto t = touches_.find(id);
  if (t == touches_.end() || !s || !s->parent()) return;
  auto obj = std::static_pointer_cast<DisplayObject>(s->shared_from_this());
  Point finger = s->parent()->globalToLocal(t->second.at);
  Drag d;
  d.obj = obj;
  d.offset = lockCenter ? Point{0, 0} : Point{s->x - finger.x, s->y - finger.y};
  if (bounds) d.bounds = Rect::of(bounds->x, bounds->y, bounds->w, bounds->h);
  // Repeat calls for the same object keep its grip and take the new bounds.
  auto old = drags_.find(id);
  if (old != drags_.end() && old->second.obj.lock() == obj && !lockCenter) d.offset = old->second.offset;
  drags_[id] = d;
}

void Stage::stopDrag(Sprite* s, int id) {
  auto it = drags_.find(id);
  if (it != drags_.end() && it->second.obj.lock().get() == s) drags_.erase(it);
}

// Ends the drags of s and of anything inside it, found by climbing from each dragged object
// towards the root. Drags whose object is gone are cleared on the way.
void Stage::stopDragsOf(const DisplayObject* s) {
  for (auto it = drags_.begin(); it != drags_.end();) {
    auto o = it->second.obj.lock();
    bool inside = false;
    for (const DisplayObject* p = o.get(); p && !inside; p = p->parent()) inside = p == s;
    if (!o || inside) {
      it = drags_.erase(it);
    } else {
      ++it;
    }
  }
}

void Stage::applyDrags(int id, Point at) {
  auto it = drags_.find(id);
  if (it == drags_.end()) return;
  auto o = it->second.obj.lock();
  if (!o || !o->parent()) {
    drags_.erase(it);
    return;
  }
  // Converted on each move, so the object stays under the finger even if its parent has moved or
  // been scaled.
  Point finger = o->parent()->globalToLocal(at);
  double nx = finger.x + it->second.offset.x, ny = finger.y + it->second.offset.y;
  // Only the position is clamped; the offset is kept, so the object follows the finger again once
  // that comes back within bounds.
  if (const auto& b = it->second.bounds) {
    nx = std::clamp(nx, b->x, b->right());
    ny = std::clamp(ny, b->y, b->bottom());
  }
  o->x = nx;
  o->y = ny;
}

}  // namespace tarvels::platform
