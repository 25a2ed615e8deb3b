#include "runtime.hpp"

namespace tarvels::platform {
namespace {
// Only clips of more than one frame ever move on a tick.
bool canAdvance(DisplayObject& o) {
  auto* mc = o.asMovieClip();
  return mc && mc->totalFrames() > 1;
}

void collectClips(const std::shared_ptr<DisplayObject>& o, std::vector<std::shared_ptr<DisplayObject>>& out) {
  if (canAdvance(*o)) out.push_back(o);
  if (auto* c = o->asContainer())
    for (auto& k : c->children()) collectClips(k, out);
}
}  // namespace

Runtime::Runtime(double fps) : clock(fps), stage(std::make_shared<Stage>()) {
  stage->adoptRuntime(*this);
  clock.addHook(Scheduler::Phase::EnterFrame, [this] { runEnterFrame(); });
  clock.addHook(Scheduler::Phase::Clips, [this] { advanceClips(); });
}

Runtime::~Runtime() {
  stage->removeChildren();
}

void Runtime::watchEnterFrame(DisplayObject* o) {
  for (auto& w : enterFrame_)
    if (w.lock().get() == o) return;
  enterFrame_.push_back(std::static_pointer_cast<DisplayObject>(o->shared_from_this()));
}

void Runtime::runEnterFrame() {
  // Indices, not a copy: an object that starts listening during this pass is
  // appended and waits for the next frame. Only the outermost pass (not one
  // in a nested advance) drops the objects that stopped listening.
  const std::size_t n = enterFrame_.size();
  bool gone = false;
  ++enterFrameDepth_;
  for (std::size_t i = 0; i < n; ++i) {
    auto o = enterFrame_[i].lock();
    if (!o || !o->hasEventListener(DisplayEvents::ENTER_FRAME)) {
      gone = true;
      continue;
    }
    Event e(DisplayEvents::ENTER_FRAME);
    o->dispatchEvent(e);
  }
  if (--enterFrameDepth_ > 0 || !gone) return;
  std::erase_if(enterFrame_, [](const std::weak_ptr<DisplayObject>& w) {
    auto o = w.lock();
    return !o || !o->hasEventListener(DisplayEvents::ENTER_FRAME);
  });
}

void Runtime::childListChanged() {
  clipListStale_ = true;
  // The first change under a walk of the list: the clips it has still to
  // come to are held from here on, so a frame script that takes one off the
  // stage (and drops it) leaves the walk nothing dangling.
  if (!walking_ || holding_) return;
  holding_ = true;
  for (std::size_t i = walkAt_ + 1; i < clipList_.size(); ++i) held_.push_back(clipList_[i]->self());
}

void Runtime::advanceClips() {
  if (walking_) {
    // A tick run from a frame script (a nested advance) gathers its own list.
    std::vector<std::shared_ptr<DisplayObject>> clips;
    collectClips(stage, clips);
    const auto detached = stage->detachments();
    for (auto& o : clips)
      if (stage->detachments() == detached || o->onStage()) o->asMovieClip()->advanceFrame();
    return;
  }
  // The list stands from tick to tick and is made again only after a child
  // list on the stage changed, from the lists of the parts that did not.
  if (clipListStale_) {
    const auto& below = stage->clipsBelow();
    clipList_.assign(below.begin(), below.end());
    clipListStale_ = false;
  }
  walking_ = true;
  const std::size_t n = clipList_.size();
  for (walkAt_ = 0; walkAt_ < n; ++walkAt_) {
    if (!holding_) {
      clipList_[walkAt_]->advanceFrame();
      continue;
    }
    // Once the tree has changed, a clip plays only while it stands on the stage.
    auto& o = held_[walkAt_ - (n - held_.size())];
    if (o->onStage()) o->asMovieClip()->advanceFrame();
  }
  walking_ = false;
  holding_ = false;
  held_.clear();
}

}  // namespace tarvels::platform
