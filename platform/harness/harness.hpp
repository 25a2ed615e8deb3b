#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "input_driver.hpp"
#include "platform/base/log.hpp"
#include "platform/device/recording_device_host.hpp"
#include "platform/device/recording_torch.hpp"
#include "platform/sensors/scripted_accelerometer.hpp"
#include "platform/services/services.hpp"
#include "platform/sound/recorder_backend.hpp"

namespace tarvels::platform {

struct HarnessOptions {
  double fps = 60;
  std::uint64_t seed = 1;
  bool loadAssets = true;  // the app's drawings and sounds from the source tree
  bool hasTorch = true;
  bool hasAccelerometer = true;
  // The network the app's link joins; null: one of its own (apps given one meet there).
  std::shared_ptr<PeerNetwork> peerNetwork = nullptr;
};

// A headless app on the virtual clock for tests: recording backends, a seeded
// random source, a store in a fresh temporary folder (removed afterwards) and
// every log line captured.
class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();

  Services& services() { return *services_; }
  Runtime& runtime() { return services_->runtime; }
  Stage& stage() { return *services_->runtime.stage; }
  InputDriver& input() { return input_; }
  RecorderBackend& audio() { return static_cast<RecorderBackend&>(*services_->audio); }
  RecordingTorch& torch() { return static_cast<RecordingTorch&>(*services_->torch); }
  RecordingDeviceHost& deviceHost() {
    return static_cast<RecordingDeviceHost&>(*services_->deviceHost);
  }
  ScriptedAccelerometer& accelerometer() {
    return static_cast<ScriptedAccelerometer&>(*services_->accelerometer);
  }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Touch by stage point or by instance path.
  void touchDown(int id, double x, double y) { input_.down(id, x, y); }
  void touchMove(int id, double x, double y) { input_.move(id, x, y); }
  void touchUp(int id) { input_.up(id); }
  void touchUp(int id, double x, double y) { input_.up(id, x, y); }
  // Fails the test (throws) for an unknown path, naming it.
  void tap(const std::string& path, int id = 1);
  void drag(int id, const std::string& path, double dx, double dy, double ms);
  void slide(int id, const std::string& from, const std::string& to, double ms);
  std::shared_ptr<DisplayObject> find(const std::string& path) const { return input_.find(path); }

  bool key(Key k);  // down and up; false when the app prevented the default
  void shake() { accelerometer().shake(); }
  void tilt(double x, double y, double z) { accelerometer().setReading(x, y, z); }
  void advance(double ms) { input_.advance(ms); }
  void advanceTo(double ms) { input_.advanceTo(ms); }
  void advanceFrames(int n) { runtime().clock.advanceFrames(n); }
  double nowMs() const { return static_cast<double>(services_->runtime.clock.now()) / 1000.0; }

  std::vector<std::string> soundsPlayed() const;
  const std::vector<std::string>& log() const { return log_; }
  bool logged(const std::string& fragment) const;
  void clearRecords();

 private:
  std::filesystem::path dataDir_;
  std::vector<std::string> log_;
  LogSink previousSink_;
  std::unique_ptr<Services> services_;
  InputDriver input_;
};

}  // namespace tarvels::platform
