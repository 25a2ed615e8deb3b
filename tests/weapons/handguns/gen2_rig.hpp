#pragma once
#include <functional>
#include <optional>

#include "pistol_rig.hpp"
#include "weapons/handguns/deagle_all.hpp"
#include "weapons/handguns/glock23_all.hpp"
#include "weapons/handguns/m9_all.hpp"

namespace tarvels::weapons::test {

// Stand-ins for the two reaction games: they record every report with its time.
class RecordingFoFGame : public platform::Sprite, public ShootDontShootGame {
 public:
  explicit RecordingFoFGame(platform::Scheduler& clock) : clock_(clock) {}
  void traceTimerResults() override { calls.push_back(clock_.now() / 1000.0); }
  std::vector<double> calls;

 private:
  platform::Scheduler& clock_;
};

class RecordingQDGame : public platform::Sprite, public QuickDrawGame {
 public:
  explicit RecordingQDGame(platform::Scheduler& clock) : clock_(clock) {}
  void traceTimerResults() override { calls.push_back(clock_.now() / 1000.0); }
  std::vector<double> calls;

 private:
  platform::Scheduler& clock_;
};

// A second-generation pistol on its screen's stage, with helpers in the user's terms.
template <class Clip>
struct Gen2Rig : PistolRig<Clip> {
  using Base = PistolRig<Clip>;
  using Base::advance;
  using Base::gun;
  using Base::h;

  explicit Gen2Rig(const std::string& slot) : Base(slot) { Base::clearSounds(); }

  // Draws the slide back by `units` and holds it there.
  void pull(double units) { Base::rack(units, false); }
  void fullStroke() { Base::rack(gun->chargingHandleClosed - gun->chargingHandleOpen); }
  // The screen's start, then a magazine seated and a round chambered by a full stroke.
  void loaded(int capacity) {
    Base::screenStart(capacity);
    Base::seatMagazine();
    fullStroke();
    Base::clearSounds();
  }
  bool slideAt(double x) const { return std::abs(gun->mc_ChargingHandle->x - x) < 1e-6; }
  bool roundChambered() const {
    const auto& r = *gun->mc_ChamberRound;
    return r.currentFrameLabel() == kLiveRound && r.alpha == 1 && r.y == gun->chamberBulletY;
  }
  // Sound starts since the last clear, with their times in ms from `since`.
  std::vector<std::pair<std::string, double>> timedSounds(double since) {
    std::vector<std::pair<std::string, double>> v;
    for (const auto& e : h.audio().entriesOf(platform::RecorderBackend::Entry::Kind::Start))
      v.push_back({e.name, static_cast<double>(e.time) / 1000.0 - since});
    return v;
  }
};

// One step of a scenario table: what the user does and what must hold after it.
// Expectations left empty are not checked.
template <class Rig>
struct Step {
  const char* what;
  std::function<void(Rig&)> act;
  std::optional<double> bulletCount{};
  std::optional<bool> chambered{};
  std::optional<bool> cocked{};
  std::optional<std::vector<std::string>> sounds{};  // exactly these, in order
  std::function<void(Rig&)> check{};
};

template <class Rig>
void runScenario(Rig& r, const std::vector<Step<Rig>>& steps) {
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    r.clearSounds();
    s.act(r);
    if (s.bulletCount) {
      EXPECT_EQ(r.gun->bulletCount, *s.bulletCount);
    }
    if (s.chambered) {
      EXPECT_EQ(r.roundChambered(), *s.chambered);
    }
    if (s.cocked) {
      EXPECT_EQ(r.gun->isCocked, *s.cocked);
    }
    if (s.sounds) {
      EXPECT_EQ(r.sounds(), *s.sounds);
    }
    if (s.check) s.check(r);
  }
}

using Sounds = std::vector<std::string>;

}  // namespace tarvels::weapons::test
