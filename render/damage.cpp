// The box of a window's frame that can differ from the last one.
#include "renderer_impl.hpp"

namespace tarvels::render {

// A mask counts whether visible or not (it is never drawn itself, but cuts).
void Renderer::Impl::signatureOf(const DisplayObject& o, std::uint64_t& h, bool asMask) {
  // The address goes in too, so an equal object put in this one's place still counts as a change.
  mix(h, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&o)));
  mix(h, static_cast<std::uint64_t>(o.visible) | static_cast<std::uint64_t>(o.isMask()) << 1);
  // A hidden object adds only its address and flags, so changes inside it cause no redraw.
  if (!o.visible && !asMask) return;
  for (double v : {o.x, o.y, o.scaleX, o.scaleY, o.rotation(), o.alpha, o.z, o.rotationX, o.rotationY,
                   o.colorTransform.brightness})
    mix(h, v);
  // Masks are followed one level deep: inside a mask asMask stays true down to its children.
  // Objects that mask each other therefore cannot recurse without end.
  if (!asMask)
    if (auto m = o.mask()) signatureOf(*m, h, true);
  if (o.perspectiveProjection) {
    mix(h, o.perspectiveProjection->fieldOfView);
    mix(h, o.perspectiveProjection->projectionCenter.x);
    mix(h, o.perspectiveProjection->projectionCenter.y);
  }
  mixDrawing(o, h);
  if (auto* c = o.asContainer())
    for (const auto& k : c->children()) signatureOf(*k, h, asMask);
}

// What the object draws itself: its version, shape list and text format.
void Renderer::Impl::mixDrawing(const DisplayObject& o, std::uint64_t& h) {
  mix(h, o.drawVersion());
  if (auto* shapes = o.ownShapes()) {
    mix(h, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&shapes->get())));
    mix(h, static_cast<std::uint64_t>(shapes->size()));
  }
  if (auto* t = o.asTextField()) {
    const auto& f = t->format;
    for (double v : {f.size, f.color.r, f.color.g, f.color.b, f.color.a, t->boxWidth, t->boxHeight}) mix(h, v);
    const bool edited = textEdited(*t);
    // One bit field: bold in bit 0, align in bits 1 and 2, multiline in bit 3, edited in bit 4,
    // all selected in bit 5. Bold multiline text with align 2 gives 1 + 4 + 8 = 13. The last two
    // are here because drawText adds a caret or a marking for them.
    mix(h, static_cast<std::uint64_t>(f.bold) | static_cast<std::uint64_t>(f.align) << 1 |
               static_cast<std::uint64_t>(t->multiline) << 3 | static_cast<std::uint64_t>(edited) << 4 |
               static_cast<std::uint64_t>(edited && t->allSelected()) << 5);
    mix(h, static_cast<std::uint64_t>(std::hash<std::string>()(f.font)));
  }
}

// Objects with the same shared key get the bounds worked out for the first of them; without a key
// they are computed on each call. The map is emptied by clear().
Rect Renderer::Impl::drawingBounds(const DisplayObject& o) {
  const ShapeList* shapes = ownShapes(o);
  const void* list = shapes ? shapes->sharedKey() : nullptr;
  if (!list) return ownDrawingBounds(o);
  auto [it, added] = sharedBounds.try_emplace(list);
  if (added) it->second = ownDrawingBounds(o);
  return it->second;
}

PixelBox Renderer::Impl::pixelBoxOf(const Rect& r) const {
  if (r.empty) return {};
  // This test must come before the casts below, since turning a double beyond int's range into an
  // int is undefined.
  if (!withinReach(r)) return wholeTarget();
  // Rounded outwards so partly touched pixels count: 10.3 to 20.2 becomes 10 to 21.
  return PixelBox{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                  static_cast<int>(std::ceil(r.right())), static_cast<int>(std::ceil(r.bottom()))}
      .intersected(wholeTarget());
}

PixelBox Renderer::Impl::boxAt(const Matrix& pose, const Rect& bounds) const {
  return pixelBoxOf(pose.applyToRect(bounds).inflated(2));
}

// Whether the drawing's corners lie within kHeldDrift of where they were shown.
bool Renderer::Impl::nearShown(const Matrix& pose, const Matrix& shown, const Rect& b) {
  if (b.empty) return false;
  // Corners are enough: the difference of two affine maps is affine too, so it is largest at a
  // corner.
  for (Point c : {Point{b.x, b.y}, Point{b.right(), b.y}, Point{b.x, b.bottom()}, Point{b.right(), b.bottom()}}) {
    Point p = pose.apply(c), q = shown.apply(c);
    // Written as a negated "less than" so that a NaN distance counts as far.
    if (!(std::hypot(p.x - q.x, p.y - q.y) < kHeldDrift)) return false;
  }
  return true;
}

void Renderer::Impl::mixState(std::uint64_t& h, const Matrix& pose, const State& s) {
  for (double v : {pose.a, pose.b, pose.c, pose.d, pose.tx, pose.ty, s.alpha, s.tint.m, s.tint.o}) mix(h, v);
}

// The drawings of the tree, in the order drawNode draws them.
void Renderer::Impl::collect(const DisplayObject& o, const State& parent, bool isRoot) {
  // A hidden object marked drawAhead is only noted for drawAheadOne; it adds nothing to this
  // frame's drawings.
  if (!isRoot && !o.visible && o.drawAhead && !o.isMask()) {
    State s;
    if (childState(o, parent, s, false)) noteAhead(o, s);
    return;
  }
  if (!isRoot && (!o.visible || o.isMask())) return;
  State s;
  if (!childState(o, parent, s, isRoot)) return;
  // Below half a step of 255 nothing would show, so the object and its children are left out.
  if (s.alpha <= 0.5 / 255) return;
  Matrix pose = toTarget * s.stage;
  std::uint64_t h = 0xcbf29ce484222325ULL;
  // The pose stays out of a plain drawing's digest: damage() compares poses separately, to tell a
  // moved drawing from a changed one.
  for (double v : {s.alpha, s.tint.m, s.tint.o}) mix(h, v);
  if (auto mask = o.mask(); mask && mask.get() != &o) {
    mixState(h, pose, s);
    signatureOf(o, h);
    Rect area;
    State mp, ms;
    if (parentStateOf(*mask, mp) && childState(*mask, mp, ms, mask->parent() == nullptr)) {
      Matrix maskPose = toTarget * ms.stage;
      // The mask's pose counts as well, since a mask moving over a resting object changes what
      // shows.
      mixState(h, maskPose, ms);
      area = intersection(maskPose.applyToRect(mask->localBounds()).inflated(2),
                          pose.applyToRect(o.localBounds()).inflated(2));
    }
    // A masked object is one entry for its whole subtree, not plain, so it can never be held; its
    // children get no entries.
    drawn.push_back({&o, h, pixelBoxOf(area), false, pose, pose, Rect{}});
    return;
  }
  if (hasOwnDrawing(o)) {
    mixDrawing(o, h);
    Rect b = drawingBounds(o);
    drawn.push_back({&o, h, boxAt(pose, b), true, pose, pose, b});
  }
  if (auto* c = o.asContainer())
    for (const auto& k : c->children()) collect(*k, s, false);
}

// The box of target pixels this frame may change; empty when the target holds its picture already.
PixelBox Renderer::Impl::damage(const DisplayObject& root, const Surface& target) {
  // What touches the whole picture goes into one key; when it or the surface differs, no
  // comparison of single drawings is worthwhile.
  std::uint64_t key = 0xcbf29ce484222325ULL;
  for (double v : {toTarget.a, toTarget.b, toTarget.c, toTarget.d, toTarget.tx, toTarget.ty,
                   static_cast<double>(target.width()), static_cast<double>(target.height()), opt.background.r,
                   opt.background.g, opt.background.b, opt.background.a, opt.letterbox.r, opt.letterbox.g,
                   opt.letterbox.b, opt.letterbox.a})
    mix(key, v);
  std::swap(drawn, lastDrawn);
  drawn.clear();
  std::swap(resampledBoxes, lastResampledBoxes);
  resampledBoxes.clear();
  ahead.clear();
  State s;
  s.projection = rootProjection(root);
  // Collected even when the whole target is redrawn, because the next frame compares against this
  // list.
  collect(root, s, true);
  bool full = key != lastFrameKey || target.cairoSurface() != lastTarget;
  lastFrameKey = key;
  lastTarget = target.cairoSurface();
  if (full) return wholeTarget();
  lastIndex.clear();
  for (std::size_t i = 0; i < lastDrawn.size(); ++i) lastIndex.emplace(lastDrawn[i].object, i);
  matched.assign(lastDrawn.size(), 0);
  PixelBox d;
  std::size_t previous = 0;
  bool anyHeld = false;
  for (Drawn& n : drawn) {
    auto it = lastIndex.find(n.object);
    if (it == lastIndex.end()) {
      d = d.united(n.box);
      continue;
    }
    // Indices must rise. After A, B, C, a frame with A, C passes (0, 2), but B, A fails (1, then
    // 0), and overlaps may look different anywhere.
    if (matched[it->second] || it->second < previous) return wholeTarget();  // drawn in another order
    matched[it->second] = 1;
    previous = it->second;
    const Drawn& l = lastDrawn[it->second];
    // Compared with where the drawing was last shown, not where it last was. A held drawing that
    // comes to rest thus fails this test and is painted in its true place.
    bool samePose = !n.plain || std::memcmp(&n.pose, &l.shown, sizeof(Matrix)) == 0;
    bool moving = n.moving = std::memcmp(&n.pose, &l.pose, sizeof(Matrix)) != 0;
    // Resampled last frame and standing still now: it may be drawn sharp.
    auto e = cache.find(n.object);
    bool sharpens = !moving && e != cache.end() && e->second.resampledIn == frame && frame != 0;
    if (!sharpens && l.digest == n.digest && l.plain == n.plain && samePose && n.box == l.box) continue;
    // A moving drawing that drifted little stays as painted. The drift is measured from the shown
    // pose, so small steps add up and are not lost.
    if (!opt.exact && !sharpens && n.plain && l.plain && l.digest == n.digest && moving && l.moving &&
        nearShown(n.pose, l.shown, n.bounds)) {
      n.held = anyHeld = true;
      n.shown = l.shown;
      n.box = l.box;
      continue;
    }
    // Both boxes: the old place must be uncovered and the new one painted.
    d = d.united(l.box).united(n.box);
  }
  for (std::size_t i = 0; i < lastDrawn.size(); ++i)
    if (!matched[i]) d = d.united(lastDrawn[i].box);
  for (const PixelBox& b : lastResampledBoxes) d = d.united(b);
  // What the frame composes over a held drawing shows it where it is now.
  for (bool grew = anyHeld; grew;) {
    grew = false;
    for (Drawn& n : drawn) {
      // Releasing one held drawing enlarges the box, which may then reach another, so the passes
      // repeat. They end because each repeat needs a drawing newly released, and none is held
      // again.
      if (!n.held || n.box.intersected(d).empty()) continue;
      n.held = false;
      n.shown = n.pose;
      // The old box has to join before n.box is overwritten, or the picture at the shown pose
      // would be left behind.
      d = d.united(n.box);
      n.box = boxAt(n.pose, n.bounds);
      d = d.united(n.box);
      grew = true;
    }
  }
  return d.intersected(wholeTarget());
}

}  // namespace tarvels::render
