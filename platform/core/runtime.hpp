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
  // Called by a container on this runtime's stage before its child list
  // changes (an object added, taken off or moved among its siblings).
  void childListChanged();

 private:
  void runEnterFrame();
  void advanceClips();

  std::vector<std::weak_ptr<DisplayObject>> enterFrame_;
  // The clips on the stage that can move on a tick, in tree order; plain
  // pointers, good while no child list on the stage has changed since it was made.
  std::vector<MovieClip*> clipList_;
  bool clipListStale_ = true;
  // A walk of clipList_: where it stands and, once the tree changed during it,
  // the clips still to come, held.
  bool walking_ = false;
  bool holding_ = false;
  std::size_t walkAt_ = 0;
  std::vector<std::shared_ptr<DisplayObject>> held_;
  int enterFrameDepth_ = 0;
};

}  // namespace tarvels::platform
