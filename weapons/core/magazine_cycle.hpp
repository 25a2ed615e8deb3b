#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/listener_table.hpp"
#include "platform/core/display.hpp"
#include "platform/core/stage.hpp"
#include "accelerometer_pair.hpp"

namespace tarvels::weapons {

class WeaponClip;

// A detachable magazine: its release drops it to its staging pose and seats it
// again; while it lies out, an upward swipe on it or a shake of the device
// seats it too. The poses are the clip's contract fields (magazineInitialX...,
// magazineStagingX...); what the chamber does when the magazine leaves or
// arrives is the clip's own.
class MagazineCycle {
 public:
  struct Parts {
    std::shared_ptr<platform::MovieClip> magazine, topRound, seeThrough;
    std::shared_ptr<platform::DisplayObject> wipeArea, releaseArea;
  };

  explicit MagazineCycle(WeaponClip& clip);
  MagazineCycle(const MagazineCycle&) = delete;
  MagazineCycle& operator=(const MagazineCycle&) = delete;

  Parts parts;
  std::optional<double> initialMagFingerLocation;
  // The frame's see-through lower part fades while the magazine is out.
  double seeThroughOutAlpha = 0.3, seeThroughInDelay = 0.5;

  // Records the seated pose; the staging pose is absolute.
  void measure(double stagingX, double stagingY);
  // Wires the release and the swipe, and makes the shake readers.
  void bind(std::string releaseSound, AccelerometerPair& accelerometer);
  void unbind();

  // The release: drops a seated magazine or seats one that lies out.
  void fl_ReloadMagazine();
  // The magazine runs out to its staging pose; onOut when it lies there.
  void dropOut(std::function<void()> onOut);
  // It lies out: the swipe area shows, and with autoReload it comes straight back.
  void lyingOut(bool showsTopRound);
  // The magazine runs in to its seat; onIn when it is seated.
  void seatIn(std::function<void()> onIn);
  // Seated: its rounds count.
  void seated();

  void fl_RegisterInitialMagTouch(const platform::TouchEvent& e);
  void fl_ResetInitialMagTouch() { initialMagFingerLocation.reset(); }
  void fl_FingerMovesUpOnMagazine(const platform::TouchEvent& e);

 private:
  bool canSeat() const;

  WeaponClip& clip_;
  std::string releaseSound_;
  AccelerometerPair* accelerometer_ = nullptr;
  platform::OwnerScope scope_;
};

}  // namespace tarvels::weapons
