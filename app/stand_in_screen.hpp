#pragma once
#include <memory>

#include "app_document.hpp"
#include "platform/tween/owner_scope.hpp"

namespace tarvels::app {

// The screen of a weapon whose clip exists but whose screen controller does
// not yet: the clip, set up, fitted into the middle of the stage, with a title
// and a Back button; BACK (key or button) returns to "weaponSelect".
class StandInScreen : public ScreenController, public std::enable_shared_from_this<StandInScreen> {
 public:
  static std::shared_ptr<StandInScreen> build(AppDocument& doc, const WeaponScreenRow& row);
  ~StandInScreen() override;

  void leave();
  bool canExecuteFunctions() const { return active_; }

 private:
  StandInScreen(AppDocument& doc, const WeaponScreenRow& row) : doc_(doc), row_(row) {}
  void setUp();
  void releaseHeldControls();

  AppDocument& doc_;
  const WeaponScreenRow& row_;
  bool active_ = true;
  std::shared_ptr<platform::DisplayObject> back_;
  platform::OwnerScope scope_{this};
};

}  // namespace tarvels::app
