// Pictures of hidden objects drawn ahead, in frames with time to spare.
#include "renderer_impl.hpp"

namespace tarvels::render {

void Renderer::Impl::noteAhead(const DisplayObject& o, const State& s) {
  if (hasOwnDrawing(o)) ahead.push_back({&o, o.weak_from_this(), toTarget * s.stage, s.tint});
  if (auto* c = o.asContainer())
    for (const auto& k : c->children()) {
      State ks;
      if (k->visible && !k->isMask() && childState(*k, s, ks, false)) noteAhead(*k, ks);
    }
}

// What the pictures nothing has drawn for as long as an object's own is kept hold.
std::size_t Renderer::Impl::idleBytes() const {
  auto idle = static_cast<std::uint64_t>(std::max(0, opt.idleFramesKept));
  std::size_t n = 0;
  auto count = [&](const Picture& p) { n += p.lastUsed + idle < frame ? p.bytes() : 0; };
  for (auto& [k, e] : cache)
    if (e.own) count(*e.own);
  for (auto& [k, v] : shared)
    for (auto& p : v) count(*p);
  return n;
}

// Draws one picture of the objects drawn ahead that no picture of its list can
// stand for yet; false when they are all ready.
bool Renderer::Impl::drawAheadOne() {
  for (const Ahead& a : ahead) {
    if (a.owner.expired()) continue;
    const ShapeList* shapes = ownShapes(*a.object);
    const void* list = shapes ? shapes->sharedKey() : nullptr;
    if (!list) continue;
    auto& poses = shared[SharedKey{list, std::llround(a.tint.m * 1024), std::llround(a.tint.o * 1024)}];
    // A soft picture stands for a pose near its own turn and scale; one turned
    // far from it (the home screen's puffs) is sampled a pixel at a time, at
    // twice the cost, and one drawn at another scale (the carousel's) costs more
    // than one drawn in the pose's own.
    // The picture standing for a pose drawn ahead is kept as if drawn.
    auto stands = std::find_if(poses.begin(), poses.end(), [&](const PicturePtr& p) {
      return (samePose(*p, a.pose) ||
              (p->soft && scaleFit(*p, a.pose) >= kNearScale && linearDistance(*p, a.pose) < kNearPose)) &&
             covers(*p, a.pose, *a.object);
    });
    if (stands != poses.end()) {
      (*stands)->lastUsed = frame;
      continue;
    }
    // Past the budget only by what pictures nothing has drawn for a while hold
    // (the weapons a carousel showed before): the budget frees those first, and
    // what is in use would be drawn again the next frame.
    Rect r = intersection(a.pose.applyToRect(ownDrawingBounds(*a.object)), viewRect.inflated(kAheadMargin));
    if (!withinReach(r)) continue;
    double over = static_cast<double>(bytes) + (r.w + 4) * (r.h + 4) * 4 - static_cast<double>(budget);
    if (over > 0 && over > static_cast<double>(idleBytes())) continue;
    PicturePtr* taken = nullptr;
    if (poses.size() < kPosesPerList) {
      taken = &poses.emplace_back(std::make_unique<Picture>());
    } else {
      // A full set gives up a picture nothing has drawn for as long as an object's own is kept (another screen's).
      auto oldest = std::min_element(poses.begin(), poses.end(),
                                     [](const PicturePtr& x, const PicturePtr& y) { return x->lastUsed < y->lastUsed; });
      if ((*oldest)->lastUsed + static_cast<std::uint64_t>(std::max(0, opt.idleFramesKept)) >= frame) continue;
      taken = &*oldest;
    }
    auto& slot = *taken;
    if (!rasterise(*slot, *a.object, a.pose, a.tint, kAheadMargin)) {
      drop(slot);
      poses.erase(std::remove(poses.begin(), poses.end(), nullptr), poses.end());
      continue;
    }
    slot->lastUsed = frame;
    ++stats.drawnAhead;
    return true;
  }
  return false;
}

}  // namespace tarvels::render
