#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/display.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/device_services.hpp"
#include "platform/sensors/accelerometer.hpp"
#include "platform/tween/owner_scope.hpp"
#include "screens/companion.hpp"
#include "screens/companion_registry.hpp"
#include "screens/screen_host.hpp"
#include "weapons/core/clip_sounds.hpp"

namespace tarvels::games {

// What the app hands a game before its set-up: the screen's view of the
// document (store, slots, device notices), the device itself (the soft
// keyboard, the accelerometer) and the pixel overlap test of the host's
// renderer (the app links no renderer). A game in a test gets the same from its rig.
struct GameContext {
  screens::ScreenHost* host = nullptr;
  platform::DeviceServices* device = nullptr;
  std::shared_ptr<const platform::AccelerometerSource> accelerometer;
  screens::PixelOverlap overlap;
};

// Numbers as the games write them: brought to a number of decimals with
// halves up, and shown in their shortest form (2, 1.5, -0.034).
double roundTo(double value, int decimals);
std::string shortest(double value);

// The base of every mini-game shown beside a weapon: a drawn overlay that is
// the screen's companion. What the screen does with a game of each kind is
// written in the kind's base beside this one (a shoot/don't-shoot, quick-draw,
// steady-shot or crossbow game); a game derives from its kind's base.
// Everything a game starts (listeners, tweens, delayed steps, the poll, the
// accelerometer reader) is its own and ends with its teardown or with the game.
class Game : public platform::MovieClip, public screens::Companion {
 public:
  // The drawing of that name in rt's library.
  Game(platform::Runtime& rt, const std::string& symbolName);
  ~Game() override;

  void attach(GameContext context) { context_ = std::move(context); }
  // Runs once, with the game in the display tree and attached.
  void setUp();

  // ---- the screen's companion, as most games answer it
  std::shared_ptr<platform::DisplayObject> display() const override;
  const char* buttonHandler() const override { return "clickToLaunchQD"; }
  // At its entry's x, its pop-outs on the hand's side.
  void placeForHand(bool left) override {
    standForHand(left);
    setLeftyFlip(left);
  }
  void teardown(platform::TweenEngine&) override { cleanup(); }

  virtual void setLeftyFlip(bool left) { leftyFlip = left; }
  // The game's delayed steps and its overlay's tweens.
  void killPending(platform::TweenEngine&);
  // Idempotent: the game's own teardown, then every listener, timer and
  // pending step of the game, then its drawn parts.
  void cleanup();

  // Left-hand mode: the game's pop-outs slide to the other side of its bar.
  bool leftyFlip = false;

  platform::OwnerScope& scope() { return scope_; }

  // ---- what the game and its components (the calibrator) start and read
  platform::Runtime& runtime() const { return *runtimeOrNull(); }
  // The app's millisecond clock.
  double nowMs() const;
  platform::Random& random() const { return runtime().random; }

  // A delayed step under the name of the operation it calls; cancel(name)
  // cancels it, and cancelling one not pending does nothing.
  void after(double seconds, const std::string& operation, std::function<void()> step);
  void cancel(const std::string& operation) { scope_.cancel(operation); }
  platform::OwnerScope::Tweens tweens() { return scope_.tweens(); }
  template <class E = platform::Event, class F>
  void listen(const std::shared_ptr<platform::EventDispatcher>& target, const std::string& type,
              const std::string& name, F fn) {
    scope_.listen<E>(target, type, name, std::move(fn));
  }

  // The reader of the device's accelerometer, made on first use; null when
  // the device has none.
  platform::Accelerometer* accelerometer();
  platform::DeviceServices* device() const { return context_.device; }
  screens::ScreenHost* host() const { return context_.host; }
  const GameContext& context() const { return context_; }

  void play(const std::string& sound) { sounds_.play(sound); }
  // A cue of the game: a hidden game is silent.
  void playCue(const std::string& sound) {
    if (visible) play(sound);
  }
  weapons::ClipSounds& sounds() { return sounds_; }

  // Store reads with their default and range (a value of another kind or out
  // of range reads as the default); writes are flushed at once.
  double readNumber(std::string_view key, double def, double min, double max) const;
  std::int64_t readInt(std::string_view key, std::int64_t def, std::int64_t min, std::int64_t max) const;
  void writeNumber(std::string_view key, double value);
  void writeInt(std::string_view key, std::int64_t value);
  void flush();

  // The app's instance of a class, by the slot the document holds it in.
  std::shared_ptr<platform::DisplayObject> slot(const std::string& name) const;

 protected:
  virtual void onSetUp() = 0;
  virtual void onTeardown() {}
  // The app was sent to the background.
  virtual void onDeactivate() {}

  platform::OwnerScope scope_{this, &runtime().tweens};

 private:
  GameContext context_;
  weapons::ClipSounds sounds_{*this};
  std::unique_ptr<platform::Accelerometer> accelerometer_;
  bool setUp_ = false;
  bool tornDown_ = false;
};

// The class of a game G(rt) for the shell: handed the screen's view of its
// document and the device before its set-up, torn down by its cleanup.
template <class G>
screens::CompanionClass gameClassOf() {
  return {
      [](platform::Runtime& rt) { return std::make_shared<G>(rt); },
      [](screens::Companion& c, screens::ScreenHost& host, const screens::CompanionDevices& devices) {
        auto& game = static_cast<G&>(c);
        game.attach({&host, devices.device, devices.accelerometer, devices.overlap});
        game.setUp();
      },
      [](screens::Companion& c) { static_cast<G&>(c).cleanup(); },
  };
}

}  // namespace tarvels::games
