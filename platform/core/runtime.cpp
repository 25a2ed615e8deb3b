#include "runtime.hpp"

namespace tarvels::platform {
namespace {
void collectClips(const std::shared_ptr<DisplayObject>& o, std::vector<std::shared_ptr<DisplayObject>>& out) {
  if (o->asMovieClip()) out.push_back(o);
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

void Runtime::advanceClips() {
  // The gathered list's storage is kept from tick to tick; a tick run from a
  // frame script (a nested advance) gathers into storage of its own.
  std::vector<std::shared_ptr<DisplayObject>> nested;
  auto& clips = advancing_ ? nested : clips_;
  const bool outer = !advancing_;
  advancing_ = true;
  clips.clear();
  collectClips(stage, clips);
  // Everything gathered stands on the stage until a frame script takes
  // something off; only then is each clip's place checked.
  const auto detached = stage->detachments();
  for (auto& o : clips)
    if (stage->detachments() == detached || o->onStage()) o->asMovieClip()->advanceFrame();
  clips.clear();
  if (outer) advancing_ = false;
}

}  // namespace tarvels::platform
