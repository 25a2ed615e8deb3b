#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/listener_table.hpp"
#include "platform/base/timer.hpp"
#include "platform/core/display.hpp"
#include "platform/core/stage.hpp"
#include "held_touch.hpp"

namespace tarvels::weapons {

class WeaponClip;

// The stroke of a slide or a charging handle: drawn back by one finger along
// its line from closed to open, carrying the bolt by a ratio and the round on
// the bolt, caught at a lock point by a stop (slide stop, bolt catch), and let
// run home. The round drops out of the chamber near the back of the stroke and
// a fresh one rises on the way forward; where those points lie is the clip's
// own monitor, which calls the steps below in its own order.
//
// The contract fields of the clip (chargingHandleClosed/Open, boltClosedX/OpenX,
// the chamber round's pose, boltReleaseEngaged, triggerTouched) are the ones
// written here; the numbers only the stroke uses are its own.
class SlideStroke {
 public:
  struct Parts {
    std::shared_ptr<platform::MovieClip> handle, bolt, round, stop;
  };
  struct Controls {
    // The area the finger takes the handle by (the handle itself, or a touch
    // area drawn on it) and the stop's touch area (none: the clip binds its own stop).
    std::shared_ptr<platform::DisplayObject> grip, stopArea{};
    std::string grabSound, letGoSound;
    // Each must guard the clip's lifetime (the listeners keep them). onTake
    // hears a touch begin on the grip or move onto it, as the options say.
    std::function<void(const platform::TouchEvent&)> onTake;
    std::function<void(int touchPointID)> onLetGo;            // the holding finger lifted (or was let go)
    std::function<void()> onTick;                             // every 10 ms while the stroke moves
    std::function<void()> onStopPressed{};
    // After the grab sound of a touch begun on the grip (may be empty).
    std::function<void()> onGrab{};
  };

  // Where a charging handle differs from the pistols' slide; the defaults are the slide's.
  struct Options {
    // A shot's bolt stroke stops this short of the handle's full travel.
    double boltOpenShort = 0;
    // The bolt's open and lock points are the handle's scaled by the drag ratio;
    // unscaled, they stand at the handle's own travel.
    bool boltEndsScaled = true;
    // The grab and let-go sounds take the main channel, else the clip's own rule.
    bool soundsOnMain = true;
    // A finger that slides onto the grip takes the handle; else only a touch
    // begun on it while no other finger holds it, and then only that finger's moves.
    bool takesSlidingFinger = true;
  };

  explicit SlideStroke(WeaponClip& clip);
  SlideStroke(const SlideStroke&) = delete;
  SlideStroke& operator=(const SlideStroke&) = delete;

  Parts parts;
  Options options;
  double chargingHandleYBound = 0, chargingHandleTravel = 0, chargingHandleLock = 0;
  double dragSpeedMultiplier = 0, boltLockX = 0, bulletOffsetToBolt = 0;

  // A charging handle may run home alone and leave the bolt behind; a slide
  // always carries it.
  bool boltFollowChargingHandle = true;
  // The stop is held down with the handle behind its lock point: no stroke starts.
  bool userManuallyLockingBolt = false;
  // A round may rise from the magazine once the bolt has passed back over it.
  bool roundCanTweenUp = false;
  bool canPlayBoltSounds = false;
  bool startedOnChargingHandle = false;
  // The handle belongs to the touch that took it until that touch lifts.
  HeldTouch hold;
  std::shared_ptr<platform::Timer> boltTimer;

  // Records the closed pose of the handle, bolt and chamber round; lock is absolute.
  // It reads the options, so they are set first.
  void measure(double travel, double lock, double multiplier, double roundOffset);
  // Wires the grip, the stop area (if any), the stage-wide lift and the 10 ms timer.
  void bind(Controls controls);
  void unbind();

  double x() const { return parts.handle->x; }
  bool closed() const;

  // ---- the hand
  // A finger takes the handle: the hand, not the trigger, works the action now.
  // False while another finger holds it.
  bool take(int touchPointID);
  // The handle follows that finger along its line; the monitor runs meanwhile.
  void drawWith(int touchPointID);
  // As drawWith, without the monitor's pass first.
  void drag(int touchPointID);
  // Takes the handle from the finger dragging it and forgets the hold; no let-go follows.
  void stopDrag();
  // The finger dragging the handle, if one is.
  std::optional<int> dragTouch() const { return dragTouch_; }
  // The finger is off the handle: the drag ends, with the let-go sound after a grab.
  void letGo(int touchPointID);
  // The stop is pressed with the handle behind its lock point: the handle is
  // taken from the finger and caught there.
  void lockByHand();
  // The finger left the stop (fl_ManualBoltLock).
  void stopLetGo();

  // ---- the monitor's steps
  // The bolt follows the handle; the round rides on the bolt.
  void follow();
  // The stop catches the handle and bolt at the lock point.
  void holdOpen();
  void engageStop();
  void dropStop();
  void pinAtLock();
  void tweenToLock(double seconds);
  // The handle runs to x (open, closed) by itself; the bolt follows through the monitor.
  void runTo(double x, double seconds, std::function<void()> onThere);
  // The recoil throws the handle back to the end of its stroke; the bolt goes with it.
  void kickBack(std::function<void()> onBack);
  // The spring slams handle and bolt home together.
  void slamHome(std::function<void()> onHome);
  // The rack-back sound is due: once a stroke by hand that brings the bolt
  // within backWindow of open; armed again only once the bolt has stood
  // between that window and homeWindow short of closed.
  bool rackedBack(double backWindow = 10, double homeWindow = 10);
  // A fired case caught standing in the port: it turns in the chamber mouth,
  // the handle and bolt stop part-way back, and the monitor stops.
  void jamStanding(double roundDX, double handleDX, double boltDX, double rotation);
  // A jammed case is drawn far enough back by the hand to straighten.
  bool clearsJam(double jamClearX) const;

  // ---- the chamber round
  // The round rises (or straightens) into the chamber.
  void chamberRound(double seconds = 0.2);
  bool roundRising() const { return roundRising_; }
  void stopRound();
  // With no round to show: the round waits out of sight below the chamber.
  void hideRoundBelowChamber();

 private:
  void playControlSound(const std::string& sound);

  WeaponClip& clip_;
  Controls controls_;
  // The stroke's listeners and timer, ended by unbind(); its tweens are the
  // clip's (clip.scope()), so they run on after an unbind and end with the clip.
  platform::OwnerScope scope_;
  bool roundRising_ = false;
  std::optional<int> dragTouch_;
};

}  // namespace tarvels::weapons
