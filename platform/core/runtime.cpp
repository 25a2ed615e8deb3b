#include "runtime.hpp"

#include <stdexcept>

namespace tarvels::platform {
namespace {
Runtime* g_current = nullptr;

void collectPlaying(const std::shared_ptr<DisplayObject>& o, std::vector<std::shared_ptr<MovieClip>>& out) {
  if (auto mc = std::dynamic_pointer_cast<MovieClip>(o)) out.push_back(mc);
  if (auto* c = o->asContainer())
    for (auto& k : c->children()) collectPlaying(k, out);
}
}  // namespace

Runtime::Runtime(double fps) : clock(fps), stage(std::make_shared<Stage>()), previous_(g_current) {
  g_current = this;
  classes.symbols = &symbols;
  clock.addHook(Scheduler::Phase::EnterFrame, [this] { runEnterFrame(); });
  clock.addHook(Scheduler::Phase::Clips, [this] { advanceClips(); });
}

Runtime::~Runtime() {
  stage->removeChildren();
  if (g_current == this) g_current = previous_;
}

Runtime* Runtime::current() { return g_current; }

Runtime& Runtime::get() {
  if (!g_current) throw std::logic_error("no runtime");
  return *g_current;
}

void Runtime::watchEnterFrame(DisplayObject* o) {
  for (auto& w : enterFrame_)
    if (w.lock().get() == o) return;
  enterFrame_.push_back(std::static_pointer_cast<DisplayObject>(o->shared_from_this()));
}

void Runtime::runEnterFrame() {
  auto list = enterFrame_;
  for (auto& w : list) {
    auto o = w.lock();
    if (!o || !o->hasEventListener(DisplayEvents::ENTER_FRAME)) continue;
    Event e(DisplayEvents::ENTER_FRAME);
    o->dispatchEvent(e);
  }
  std::erase_if(enterFrame_, [](const std::weak_ptr<DisplayObject>& w) {
    auto o = w.lock();
    return !o || !o->hasEventListener(DisplayEvents::ENTER_FRAME);
  });
}

void Runtime::advanceClips() {
  std::vector<std::shared_ptr<MovieClip>> clips;
  collectPlaying(stage, clips);
  for (auto& mc : clips)
    if (mc->onStage()) mc->advanceFrame();
}

}  // namespace tarvels::platform
