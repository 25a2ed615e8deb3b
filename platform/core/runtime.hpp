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

// Everything one running app shares: the clock, the random source, the tweens,
// the symbol library and class registry, and the stage. The display objects reach it through
// Runtime::current(); there is one per app, test harness or runner.
class Runtime {
 public:
  explicit Runtime(double fps = 60.0);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime made last and not yet destroyed.
  static Runtime* current();
  static Runtime& get();

  Scheduler clock;
  Random random;
  TweenEngine tweens{clock};
  SymbolLibrary symbols;
  ClassRegistry classes;
  std::shared_ptr<Stage> stage;

  // Display objects with enter-frame listeners, in the order they first registered.
  void watchEnterFrame(DisplayObject* o);

 private:
  void runEnterFrame();
  void advanceClips();

  Runtime* previous_;
  std::vector<std::weak_ptr<DisplayObject>> enterFrame_;
  std::vector<std::shared_ptr<DisplayObject>> clips_;
  bool advancing_ = false;
  int enterFrameDepth_ = 0;
};

}  // namespace tarvels::platform
