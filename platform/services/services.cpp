/*
 * Builds the objects one app runs on from the host's options, with a recording, scripted or
 * in-memory default for each backend left null. The initialisers run in member declaration order,
 * so runtime exists before the backends that take its clock, and audio before sounds. Loading
 * collects the reported faults in lists, and drawingFault() words the first drawing fault for a
 * person. With background writes on, the stores opened here share one StoreWriter, whose results a
 * tick hook delivers and which the destructor waits for.
 */
#include "services.hpp"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/base/log.hpp"
#include "platform/device/recording_device_host.hpp"
#include "platform/device/recording_torch.hpp"
#include "platform/peer/memory_network.hpp"
#include "platform/sensors/scripted_accelerometer.hpp"
#include "platform/sound/recorder_backend.hpp"
#include "platform/symbols/symbol_loader.hpp"

namespace tarvels::platform {
namespace {
std::unique_ptr<AudioBackend> orRecorder(std::unique_ptr<AudioBackend> b, const Scheduler& clock) {
  if (b) return b;
  return std::make_unique<RecorderBackend>(clock);
}

// T is the smart pointer to the interface and Default the concrete class made when it is null. The
// arguments are forwarded, so runtime.clock arrives by reference and the default runs on the app's
// own clock.
template <class T, class Default, class... Args>
T orDefault(T given, Args&&... args) {
  if (given) return given;
  return T(new Default(std::forward<Args>(args)...));
}
}  // namespace

Services::Services(ServicesOptions o)
    : runtime(o.fps),
      audio(orRecorder(std::move(o.audio), runtime.clock)),
      sounds(runtime.clock, *audio),
      torch(orDefault<std::unique_ptr<Torch>, RecordingTorch>(std::move(o.torch), runtime.clock)),
      deviceHost(orDefault<std::shared_ptr<DeviceHost>, RecordingDeviceHost>(std::move(o.deviceHost),
                                                                             runtime.clock)),
      device(runtime.clock, *runtime.stage, deviceHost),
      accelerometer(orDefault<std::shared_ptr<AccelerometerSource>, ScriptedAccelerometer>(
          std::move(o.accelerometer), runtime.clock)),
      peerNetwork(orDefault<std::shared_ptr<PeerNetwork>, MemoryNetwork>(std::move(o.peerNetwork))),
      assetDir_(std::move(o.assetDir)),
      dataDir_(std::move(o.dataDir)) {
  runtime.soundLibrary = &sounds;
  runtime.random.seed(o.seed);
  if (o.backgroundStoreWrites) {
    storeWriter_ = std::make_shared<StoreWriter>();
    // The hook holds a raw pointer, so the destructor removes it before storeWriter_ is released.
    storeHook_ = runtime.clock.addHook(Scheduler::Phase::EnterFrame, [w = storeWriter_.get()] { w->deliver(); });
  }
  loadAssets();
}

Services::~Services() {
  if (storeHook_) runtime.clock.removeHook(storeHook_);
  runtime.soundLibrary = nullptr;
  // Wait before the removal below, or a background write could still be working in a scratch
  // folder.
  if (storeWriter_) storeWriter_->wait();
  for (const auto& folder : scratchFolders_) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
}

void Services::settleStoreWrites() {
  if (storeWriter_) storeWriter_->settle();
}

void Services::loadAssets() {
  if (assetDir_.empty()) return;
  auto symbolDir = assetDir_ / "symbols";
  if (std::filesystem::is_directory(symbolDir)) {
    auto result = loadSymbolFolder(symbolDir, runtime.symbols, &runtime.classes);
    drawingErrors_ = result.errors;
    for (const auto& e : result.errors) loadErrors_.push_back(e);
    if (!result.ok()) trace("drawings: " + result.message());
  }
  auto soundDir = assetDir_ / "sounds";
  if (std::filesystem::is_directory(soundDir)) {
    std::vector<RecipeError> errors;
    try {
      errors = sounds.loadFolder(soundDir);
    } catch (const RecipeError& e) {
      // The throw skipped the assignment, so errors holds just this one; the loop below then
      // reports it like the returned ones.
      errors.push_back(e);
    }
    // Each on its own line: the sound it costs plays silence, every other one plays.
    for (const auto& e : errors) {
      loadErrors_.push_back(e.what());
      trace(std::string("sound recipes: ") + e.what());
    }
  }
}

std::string Services::drawingFault() const {
  if (drawingErrors_.empty()) return {};
  // An error reads "file: entry, entry: fault" (no entry for a fault of the whole file).
  const std::string& e = drawingErrors_.front();
  std::string file = e, entry, fault;
  if (auto a = e.find(": "); a != std::string::npos) {
    file = e.substr(0, a);
    fault = e.substr(a + 2);
    // "a.txt: symbol Ship: bad size" gives file "a.txt", entry "symbol Ship" and fault "bad size".
    // A fault that does not begin with "symbol " is left whole, even with a colon in it.
    if (fault.rfind("symbol ", 0) == 0) {
      if (auto b = fault.find(": "); b != std::string::npos) {
        entry = fault.substr(0, b);
        fault = fault.substr(b + 2);
      }
    }
  }
  std::string s = "a drawing cannot be loaded, so the app cannot start:\n  file:  " + escapeForLog(file);
  if (!entry.empty()) s += "\n  entry: " + escapeForLog(entry);
  if (!fault.empty()) s += "\n  fault: " + escapeForLog(fault);
  if (drawingErrors_.size() > 1) s += "\n  (and " + std::to_string(drawingErrors_.size() - 1) + " more faults)";
  return s;
}

std::unique_ptr<SettingsStore> Services::openScratchStore() const {
  // A folder of its own made afresh (mode 0700): a name in the shared
  // temporary folder that someone else made, or a link placed there, is never
  // used.
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvels-scratch-XXXXXX").string();
  std::filesystem::path folder;
  // mkdtemp replaces the X's inside pattern itself, so the folder's name is read from it only
  // after the call succeeds.
  if (::mkdtemp(pattern.data())) {
    folder = pattern;
    scratchFolders_.push_back(folder);
    trace("settings store: using a scratch store in " + folder.string() +
          " for this run; its settings are not kept");
  } else {
    // No folder can ever be made below a file: every flush fails and says so.
    folder = "/dev/null/tarvels-scratch";
    trace(std::string("settings store: cannot make a scratch folder either (") + std::strerror(errno) +
          "); the settings of this run are not kept");
  }
  return std::make_unique<SettingsStore>(folder, "scratch");
}

std::unique_ptr<SettingsStore> Services::openStore(std::string_view name) const {
  // Opened while a write is in flight, it would read what stood before.
  if (storeWriter_) storeWriter_->wait();
  std::unique_ptr<SettingsStore> store;
  try {
    // A constructor that throws leaves store null, which is what selects the scratch store below.
    store = dataDir_.empty() ? std::make_unique<SettingsStore>(name) : std::make_unique<SettingsStore>(dataDir_, name);
  } catch (const std::exception& e) {
    trace(std::string("settings store cannot be opened: ") + e.what());
  }
  if (!store) store = openScratchStore();
  // Set for normal and scratch stores alike; the pointer is null when background writes are off.
  store->setWriter(storeWriter_);
  return store;
}

}  // namespace tarvels::platform
