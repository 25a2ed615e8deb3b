#pragma once
#include "accessory_panel.hpp"

namespace tarvels::accessories {

// The MP5's panel, the model of the family: four stocks, two forends, and a
// suppressor, light, optic and grip with their colours. The light and the
// grip go only on forend 2, and choosing forend 1 takes them off; a click on
// either without forend 2 shows the warning readout for 3 s instead.
class MP5Panel : public AccessoryPanel {
 public:
  static constexpr const char* kClassName = "acc_MP5_Bkgd";
  explicit MP5Panel(platform::Runtime& rt);

  std::shared_ptr<platform::DisplayObject> acc_Readout_01;

  void tweenInWarning01();
  void tweenOutWarning01();
  void warning01Invisible();

 protected:
  bool clickAllowed(Fitted& s) override;
  void afterFittedClick(Fitted& s) override;
  void setUpOwnLast() override;

 private:
  bool needsForend2(const Fitted& s) const;
};

const PanelRows& mp5PanelRows();
void registerMP5Panel(screens::CompanionRegistry& registry);

}  // namespace tarvels::accessories
