#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/runtime.hpp"
#include "platform/device/device_services.hpp"
#include "platform/device/torch.hpp"
#include "platform/peer/peer_network.hpp"
#include "platform/sensors/accelerometer.hpp"
#include "platform/sound/audio_backend.hpp"
#include "platform/sound/sound_library.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/store/store_writer.hpp"

namespace tarvels::platform {

// What a host chooses: the backends and folders. Anything left empty gets the
// recording backend of a test run.
struct ServicesOptions {
  double fps = 60;
  std::uint64_t seed = 1;
  std::filesystem::path assetDir;  // holds symbols/ and sounds/; empty: load nothing
  std::filesystem::path dataDir;   // the store folder; empty: the user's data folder
  std::unique_ptr<AudioBackend> audio;              // null: RecorderBackend
  std::unique_ptr<Torch> torch;                     // null: RecordingTorch
  std::shared_ptr<DeviceHost> deviceHost;           // null: RecordingDeviceHost
  std::shared_ptr<AccelerometerSource> accelerometer;  // null: ScriptedAccelerometer
  // The local network the link joins; null: an in-memory one of this app's
  // own, where nobody else is heard. Apps given one network meet on it.
  std::shared_ptr<PeerNetwork> peerNetwork;
  // The window's choice: stores write on a thread of their own and their
  // results are told at each tick. Off (tests, the runner), a flush writes at
  // once, so every result comes at the step that caused it.
  bool backgroundStoreWrites = false;
};

// Everything the app runs on, one bundle per app, runner or test, handed to
// whatever needs it (never found through a global): the display objects reach
// its sounds through their runtime.
class Services {
 public:
  explicit Services(ServicesOptions options = {});
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Runtime runtime;
  std::unique_ptr<AudioBackend> audio;
  SoundLibrary sounds;
  std::unique_ptr<Torch> torch;
  std::shared_ptr<DeviceHost> deviceHost;
  DeviceServices device;
  // Shared by every accelerometer reader the app makes.
  std::shared_ptr<AccelerometerSource> accelerometer;
  std::shared_ptr<PeerNetwork> peerNetwork;
  // Pixel-exact overlap of two drawn objects at an alpha threshold (0..255),
  // given by the host that draws; empty where nothing draws.
  std::function<bool(const DisplayObject&, const DisplayObject&, int)> pixelsOverlap;
  std::unique_ptr<Accelerometer> makeAccelerometer() {
    return std::make_unique<Accelerometer>(runtime.clock, accelerometer);
  }

  // Opens a store by name in the data folder. A store that cannot be opened
  // (no home folder, a bad name) is logged and replaced by one in a scratch
  // folder of its own, private to the user and removed with the services, so
  // the app still starts on its defaults. No store may outlive the services.
  std::unique_ptr<SettingsStore> openStore(std::string_view name) const;
  // Waits for the stores' background writes and tells their results (none
  // without background writes).
  void settleStoreWrites();
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::filesystem::path& assetDir() const { return assetDir_; }

  // Problems found while loading drawings and sounds (file and entry named).
  const std::vector<std::string>& loadErrors() const { return loadErrors_; }
  // Without its drawings no screen can be built, so a host stops before it shows
  // anything: this is the first fault of the drawings said plainly for a person, on
  // lines of its own (file, entry, fault); empty when they loaded. A bad sound
  // recipe costs only its sound and is not here.
  std::string drawingFault() const;

 private:
  void loadAssets();
  std::unique_ptr<SettingsStore> openScratchStore() const;

  std::shared_ptr<StoreWriter> storeWriter_;
  Scheduler::HookId storeHook_ = 0;
  std::filesystem::path assetDir_;
  std::filesystem::path dataDir_;
  std::vector<std::string> loadErrors_;
  std::vector<std::string> drawingErrors_;
  mutable std::vector<std::filesystem::path> scratchFolders_;
};

}  // namespace tarvels::platform
