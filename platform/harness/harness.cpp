/*
 * Builds a whole app for a test, passes scripted input to it and takes it down again. Member order
 * carries the setup: the folder exists before the services that use it, and the log sink is in
 * place before they are built, so lines logged during their construction are captured too. Input
 * that finds no object becomes an exception here, where the driver only returns false.
 */
#include "harness.hpp"

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace tarvels::platform {
namespace {
// A folder no other harness has, in this process or another: the system picks
// the name, so no count is kept between harnesses.
std::filesystem::path freshFolder() {
  // mkdtemp replaces the six X's in place, so the string must be writable and holds the real path
  // afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvels-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the test store");
  return pattern;
}

std::unique_ptr<Services> makeServices(const HarnessOptions& o, const std::filesystem::path& data) {
  ServicesOptions so;
  so.fps = o.fps;
  so.seed = o.seed;
  so.peerNetwork = o.peerNetwork;
  so.dataDir = data;
#ifdef TARVELS_ASSET_DIR
  if (o.loadAssets) so.assetDir = TARVELS_ASSET_DIR;
#endif
  return std::make_unique<Services>(std::move(so));
}
}  // namespace

Harness::Harness(HarnessOptions options)
    : dataDir_(freshFolder()),
      previousSink_(setLogSink([this](const std::string& l) { log_.push_back(l); })),
      services_(makeServices(options, dataDir_)),
      input_(services_->runtime) {
  torch().setHasTorch(options.hasTorch);
  accelerometer().setSupported(options.hasAccelerometer);
}

Harness::~Harness() {
  // The services go first, while the sink can still take their last lines. The old sink must be
  // back before log_ is destroyed, because the lambda writes to it through this.
  services_.reset();
  setLogSink(previousSink_);
  std::error_code ec;
  // With ec, a folder that cannot be removed does not throw out of the destructor.
  std::filesystem::remove_all(dataDir_, ec);
}

void Harness::tap(const std::string& path, int id) {
  if (!input_.tap(path, id)) throw std::runtime_error("tap: no drawn object at path '" + path + "'");
}

void Harness::drag(int id, const std::string& path, double dx, double dy, double ms) {
  if (!input_.drag(id, path, dx, dy, ms))
    throw std::runtime_error("drag: no drawn object at path '" + path + "'");
}

void Harness::slide(int id, const std::string& from, const std::string& to, double ms) {
  if (!input_.slide(id, from, to, ms))
    throw std::runtime_error("slide: no drawn object at '" + from + "' or '" + to + "'");
}

bool Harness::key(Key k) {
  // Both results are stored first: joining the calls themselves with && would skip the key up
  // whenever the key down returned false.
  bool down = stage().keyDown(k);
  bool up = stage().keyUp(k);
  return down && up;
}

std::vector<std::string> Harness::soundsPlayed() const {
  return static_cast<const RecorderBackend&>(*services_->audio).played();
}

bool Harness::logged(const std::string& fragment) const {
  for (auto& l : log_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

// Torch and device host entries are not touched; they have their own clear().
void Harness::clearRecords() {
  log_.clear();
  audio().clear();
}

}  // namespace tarvels::platform
