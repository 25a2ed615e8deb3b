#pragma once
#include <memory>
#include <vector>

#include "platform/base/clock.hpp"
#include "platform/base/random.hpp"
#include "platform/tween/tween_engine.hpp"
#include "display.hpp"
#include "stage.hpp"
#include "symbol.hpp"

namespace tarvels::platform {

class SoundLibrary;

// Everything one running app shares: the clock, the random source, the tweens,
// the symbol library and class registry, the sounds and the stage; there is one
// per app, test harness or runner, and nothing reaches one through a global.
// A display object knows the runtime that made it (its library or registry)
// or that it was added under (DisplayObject::runtimeOrNull()), so several can
// run side by side in one process, each on the thread that owns its tree.
class Runtime {
 public:
  explicit Runtime(double fps = 60.0);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Scheduler clock;
  Random random;
  TweenEngine tweens{clock};
  SymbolLibrary symbols;
  ClassRegistry classes{*this};
  std::shared_ptr<Stage> stage;
  // The app's sounds, given by the services that hold both; null on a bare
  // runtime, whose clips are silent.
  const SoundLibrary* soundLibrary = nullptr;

  // Display objects with enter-frame listeners, in the order they first registered.
  void watchEnterFrame(DisplayObject* o);

 private:
  void runEnterFrame();
  void advanceClips();

  std::vector<std::weak_ptr<DisplayObject>> enterFrame_;
  std::vector<std::shared_ptr<DisplayObject>> clips_;
  bool advancing_ = false;
  int enterFrameDepth_ = 0;
};

}  // namespace tarvels::platform
