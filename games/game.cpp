/*
 * Rounds and prints numbers for the mini-games and carries what they share from set-up to
 * teardown. setUp hooks the device's deactivate notice and then hands over to the derived game;
 * cleanup undoes it all once. Listeners and delayed steps hang on scope_, so a single clear ends
 * them. Without a host, reads give their default and writes do nothing.
 */
#include "game.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/store/default_read.hpp"

namespace tarvels::games {

double roundTo(double value, int decimals) {
  const double k = std::pow(10.0, decimals);
  // The scaled value is rounded once more first, so 0.1 * 3 (0.30000000000000004)
  // and 1.005 (1.00499999...) land where a person reading them expects.
  const double scaled = std::round(value * k * 1e6) / 1e6;
  // With 1.005 at 2 decimals, the product 100.4999... has become 100.5 by now, goes up to 101 and
  // comes back as 1.01.
  return platform::roundHalfUp(scaled) / k;
}

std::string shortest(double value) {
  if (!std::isfinite(value)) return "0";
  if (value == 0) return "0";
  char buf[64];
  // The shortest text that reads back as the same number.
  for (int precision = 1; precision <= 17; ++precision) {
    // 17 significant digits identify any double, so a match comes there at the latest. 1.5 prints
    // as 2 at precision 1, which reads back wrong, and as 1.5 at precision 2.
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  std::string s = buf;
  // %g may choose an exponent; the games show plain decimals.
  if (s.find('e') != std::string::npos) {
    // 1500 leaves the loop as 1.5e+03, is printed here as 1500.000000, then loses its zeros and
    // its point.
    std::snprintf(buf, sizeof buf, "%.6f", value);
    s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A value too small for six decimals, such as -0.0000001, is down to -0 by now.
    if (s == "-0" || s.empty()) s = "0";
  }
  return s;
}

Game::Game(platform::Runtime& rt, const std::string& symbolName) : platform::MovieClip(rt, symbolName) {}
Game::~Game() = default;

void Game::setUp() {
  if (setUp_) return;
  setUp_ = true;
  if (auto* h = host())
    scope_.listen(h->deviceEvents(), platform::DeviceEvents::DEACTIVATE, "stage_deactivateSaveAndKillSound",
                  [this] { onDeactivate(); });
  onSetUp();
}

std::shared_ptr<platform::DisplayObject> Game::display() const {
  return std::const_pointer_cast<Game>(std::static_pointer_cast<const Game>(shared_from_this()));
}

void Game::killPending(platform::TweenEngine& engine) {
  scope_.clear();
  engine.killTweensOf(this);
}

void Game::cleanup() {
  if (tornDown_) return;
  tornDown_ = true;
  // The derived game goes first, while its listeners, accelerometer reader and children still
  // exist; QDGameAll uses the reader in this call.
  onTeardown();
  scope_.clear();
  accelerometer_.reset();
  removeChildren();
}

double Game::nowMs() const { return static_cast<double>(runtime().clock.millis()); }

void Game::after(double seconds, const std::string& operation, std::function<void()> step) {
  scope_.later(seconds, std::move(step), scope_.key(operation));
}

platform::Accelerometer* Game::accelerometer() {
  if (!context_.accelerometer) return nullptr;
  if (!accelerometer_) accelerometer_ = std::make_unique<platform::Accelerometer>(runtime().clock, context_.accelerometer);
  return accelerometer_.get();
}

double Game::readNumber(std::string_view key, double def, double min, double max) const {
  if (!host()) return def;
  return platform::readNumber(host()->store(), key, def, min, max);
}

std::int64_t Game::readInt(std::string_view key, std::int64_t def, std::int64_t min, std::int64_t max) const {
  if (!host()) return def;
  return platform::readInt(host()->store(), key, def, min, max);
}

void Game::writeNumber(std::string_view key, double value) {
  if (!host()) return;
  host()->store().setNumber(std::string(key), value);
  flush();
}

void Game::writeInt(std::string_view key, std::int64_t value) {
  if (!host()) return;
  host()->store().setInt(std::string(key), value);
  flush();
}

void Game::flush() {
  if (host()) host()->flushStore();
}

std::shared_ptr<platform::DisplayObject> Game::slot(const std::string& name) const {
  return host() ? host()->slot(name) : nullptr;
}

}  // namespace tarvels::games
