#pragma once
#include <optional>
#include <string>

#include "platform/core/runtime.hpp"

namespace tarvels::platform {

// Scripted input on the virtual clock, shared by the test harness and the
// headless runner. Paths are instance names joined by dots, looked up from
// the stage and then from each of its children (the app's document), so
// "homeSelectTarvel" and "stage_Pistol.mc_hitbox_MagRelease" both work.
class InputDriver {
 public:
  explicit InputDriver(Runtime& rt) : rt_(rt) {}

  std::shared_ptr<DisplayObject> find(const std::string& path) const;
  // The centre of the object's bounds in stage units; nullopt for an unknown path
  // or an object with nothing drawn.
  std::optional<Point> centreOf(const std::string& path) const;

  void down(int id, double x, double y);
  void move(int id, double x, double y);
  void up(int id);  // where the point last was
  void up(int id, double x, double y);

  // Down and up at the centre of the object. False for an unknown path.
  bool tap(const std::string& path, int id = 1);
  // Press on the object, move by (dx, dy) over ms in frame steps, release.
  bool drag(int id, const std::string& path, double dx, double dy, double ms);
  // Press at the centre of one object, move to the centre of another over ms, release.
  bool slide(int id, const std::string& from, const std::string& to, double ms);
  // A move from a to b over ms, one step a frame (at least one step).
  void glide(int id, Point a, Point b, double ms);

  void advance(double ms) { rt_.clock.advanceBy(ms); }
  void advanceTo(double ms) { rt_.clock.advanceTo(millisToMicros(ms)); }

 private:
  Runtime& rt_;
};

}  // namespace tarvels::platform
