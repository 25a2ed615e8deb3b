#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/listener_table.hpp"
#include "platform/core/display.hpp"
#include "platform/core/stage.hpp"
#include "platform/tween/ease.hpp"
#include "accelerometer_pair.hpp"

namespace tarvels::weapons {

class WeaponClip;

// A detachable magazine: its release drops it to its staging pose and seats it
// again; while it lies out, an upward swipe on it or a shake of the device
// seats it too. The poses are the clip's contract fields (magazineInitialX...,
// magazineStagingX...); what the chamber does when the magazine leaves or
// arrives is the clip's own. The defaults are the pistols' rules.
class MagazineCycle {
 public:
  struct Parts {
    // The see-through may be null; a swipe area other than the magazine shows only while it lies out.
    std::shared_ptr<platform::MovieClip> magazine, topRound, seeThrough;
    std::shared_ptr<platform::DisplayObject> wipeArea, releaseArea;
  };
  // What a finger on the swipe area must do to seat the magazine: start on
  // the area (or roll onto it) and pass distance beyond that start, while the
  // magazine still lies within window of its staging pose.
  struct Swipe {
    // Only a magazine that counts as out is seated; otherwise any that is not moving.
    bool onlyOut = true;
    // A start is recorded only while the magazine counts as out.
    bool recordsOnlyOut = true;
    // Lifting or rolling off the area forgets the start; so does the seat it made.
    bool liftForgets = true, seatForgets = true;
    double distance = 100, window = 30;
    // Up the stage, or towards the larger x of the magazine's own units.
    enum class Axis { StageUp, MagazineX } axis = Axis::StageUp;
    // The seat lies below the staging pose, so the window reaches down from it.
    bool seatBelow = false;
  };
  struct Pose {
    double x = 0, y = 0, rotation = 0;
  };
  // A leg of a path: the pose it ends at (none: the run's own end, the
  // staging pose or the seat), when it starts, how long it runs and how.
  struct Leg {
    std::optional<Pose> to{};
    double at = 0, time = 0;
    platform::Ease ease = platform::Ease::Linear;
  };
  // Where the magazine does not run straight between its seat and its staging
  // pose: the legs of each way. Empty: a straight run in dropTime or seatTime.
  struct Path {
    std::vector<Leg> out, in;
  };
  struct Hooks {
    // The shake readers' own reading step; null: a shake seats a magazine that lies out.
    std::function<void()> onReading;
    // The release's press has dropped the magazine.
    std::function<void()> releaseDropped;
  };

  explicit MagazineCycle(WeaponClip& clip);
  MagazineCycle(const MagazineCycle&) = delete;
  MagazineCycle& operator=(const MagazineCycle&) = delete;

  Parts parts;
  Swipe swipe;
  Path path;
  std::optional<double> initialMagFingerLocation;
  // The straight runs out and in.
  double dropTime = 0.4, seatTime = 0.35;
  // The frame's see-through lower part fades while the magazine is out.
  double seeThroughOutAlpha = 0.3, seeThroughInDelay = 0.5;
  // A drop first ends the see-through's fade still pending from the last seat.
  bool dropEndsSeeThroughFade = false;
  // The magazine counts as out from the start of its drop, not only once it lies out.
  bool outFromDrop = false;

  // Records the seated pose; the staging pose is absolute, its rotation the seat's unless given.
  void measure(double stagingX, double stagingY, std::optional<double> stagingRotation = {});
  // Wires the release and the swipe, and makes the shake readers.
  void bind(std::string releaseSound, AccelerometerPair& accelerometer, Hooks hooks = {});
  void unbind();

  // The release: drops a seated magazine or seats one that lies out.
  void fl_ReloadMagazine();
  // The magazine runs out to its staging pose; onOut when it lies there.
  void dropOut(std::function<void()> onOut);
  // It lies out: the swipe area shows, and with autoReload it comes straight back.
  void lyingOut(bool showsTopRound);
  // The magazine runs in to its seat; onIn when it is seated.
  void seatIn(std::function<void()> onIn);
  // Seated: its rounds count, and the shake readers idle unless told to stay armed.
  void seated(bool idleReaders = true);
  // The magazine's own run to its staging pose or its seat, along the path; done at its end.
  void toStaging(double time, std::function<void()> done);
  void toSeat(double time, std::function<void()> done);
  // A shake seats a magazine that lies out.
  void seatOnShake();

  void fl_RegisterInitialMagTouch(const platform::TouchEvent& e);
  void fl_ResetInitialMagTouch() { initialMagFingerLocation.reset(); }
  void fl_FingerMovesUpOnMagazine(const platform::TouchEvent& e);

 private:
  bool canSeat() const;
  // Where the finger stands along the swipe's axis, growing as it swipes.
  double alongSwipe(const platform::TouchEvent& e) const;
  bool nearStaging() const;
  // The run to end: straight in time, or along legs.
  void run(const std::vector<Leg>& legs, double time, Pose end, std::function<void()> done);

  WeaponClip& clip_;
  std::string releaseSound_;
  AccelerometerPair* accelerometer_ = nullptr;
  Hooks hooks_;
  platform::OwnerScope scope_;
};

}  // namespace tarvels::weapons
