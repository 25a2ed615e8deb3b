#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/core/display.hpp"
#include "platform/tween/owner_scope.hpp"
#include "step_data.hpp"

namespace tarvels::weapons {
class WeaponClip;
struct PuppetOffers;
}

namespace tarvels::tutorials {

// One demonstration step: a looping timeline that poses and animates a
// passive copy of a weapon clip (the puppet) beside a row of status symbols.
// The puppet is set up and switched off before the step is ever shown, and
// the step takes no touches, so nothing but the step's own scripts moves it.
// Removing the step ends everything it and its puppet started, uncompleted.
class TutorialStepClip : public platform::MovieClip {
 public:
  // Made by the step's class; the puppet and the drawings are placed at once.
  static std::shared_ptr<TutorialStepClip> create(platform::Runtime& rt, std::shared_ptr<const SetDef> set,
                                                  const StepDef& step);
  TutorialStepClip(platform::Runtime& rt, std::shared_ptr<const SetDef> set, const StepDef& step);
  ~TutorialStepClip() override;

  std::shared_ptr<weapons::WeaponClip> puppet;  // null in a step without one
  std::shared_ptr<platform::MovieClip> row;     // tarvel_warning_01; null without one
  const StepDef& step() const { return step_; }

 private:
  void build(platform::Runtime& rt);
  void run(const Script& script);
  void runAction(const Action& a);
  void startTween(const Action& a);
  double resolve(const Value& v, platform::DisplayObject& target, const std::string& prop) const;
  std::shared_ptr<platform::DisplayObject> target(const std::string& path) const;
  void end();

  std::shared_ptr<const SetDef> set_;
  const StepDef& step_;
  const weapons::PuppetOffers& offers_;  // what the puppet's class hands its steps
  // Values of parts as the step found them when it was made, by "path.prop".
  std::map<std::string, double> initial_;
  bool posed_ = false, ended_ = false;
  platform::OwnerScope scope_;
};

}  // namespace tarvels::tutorials
