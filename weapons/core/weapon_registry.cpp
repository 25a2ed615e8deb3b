#include "weapon_registry.hpp"

#include <stdexcept>

#include "platform/core/display.hpp"

namespace tarvels::weapons {

const std::vector<WeaponClassInfo>& weaponClasses() {
  static const std::vector<WeaponClassInfo> table = {
      {"pistol1911All_1p4", "1911 pistol", "stage_Pistol", "weapon01", "killAllEventMonitorsPistol"},
      {"smg_All_1p4", "SMG", "stage_SMG", "weapon02", "killAllEventMonitorsSMG"},
      {"grenadeAll", "hand grenade", "stage_grenade", "weapon03", "killAllEventMonitorsGrenade"},
      {"revolverAll", "revolver", "stage_revolver", "weapon04", "killAllEventMonitorsRevolver"},
      {"shottypump_ShottyAll", "pump shotgun", "stage_Shotty", "weapon05", "killAllEventMonitorsShotty"},
      {"m4_All", "M4", "stage_M4", "weapon06", "killAllEventMonitorsM4"},
      {"m4_All_short", "M4 short", "stage_M4_Short", "weapon06s", "killAllEventMonitorsM4"},
      {"aks_All", "AK", "stage_AK", "weapon07", "killAllEventMonitorsAKS"},
      {"aks_All_short", "AK short", "stage_AK_Short", "weapon07s", "killAllEventMonitorsAKS"},
      {"m249_All", "M249", "stage_m249", "weapon08", "killAllEventMonitorsM249"},
      {"m249_All_short", "M249 short", "stage_m249_Short", "weapon08s", "killAllEventMonitorsM249"},
      {"m700_All", "M700", "stage_M700", "weapon09", "killAllEventMonitorsM700"},
      {"M9_All", "M9", "stage_M9", "weapon10", "killAllEventMonitorsPistol"},
      {"Deagle_All", "Desert Eagle", "stage_Deagle", "weapon11", "killAllEventMonitorsPistol"},
      {"Glock23_All", "Glock 23", "stage_Glock23", "weapon12", "killAllEventMonitorsPistol"},
      {"derringer_All", "derringer", "stage_Derringer", "weapon13", "killAllEventMonitors"},
      {"kim1911_All", "Kimber 1911", "stage_1911Kimber", "weapon14", "killAllEventMonitorsPistol"},
      {"AUG_All", "AUG", "stage_AUG", "weapon15", "killAllEventMonitorsAUG"},
      {"crossbow_All", "crossbow", "stage_Crossbow", "weapon16", "killAllEventMonitors"},
      {"P90_All", "P90", "stage_P90", "weapon17", "killAllEventMonitorsP90"},
      {"MP5_All", "MP5", "stage_MP5", "weapon18", "killAllEventMonitors"},
      {"mp9_All", "MP9", "stage_MP9", "weapon19", "killAllEventMonitors"},
      {"m134_All", "M134", "stage_m134", "weapon20", "killAllEventMonitors"},
      {"rpg7_All", "RPG-7", "stage_RPG7", "weapon21", "killAllEventMonitors"},
      {"c4_All", "C4", "stage_C4", "weapon22", "killAllEventMonitors"},
      {"pistol1911All", "tutorial 1911 puppet", "", "", "killAllEventMonitorsPistol"},
      {"smg_All", "tutorial SMG puppet", "", "", "killAllEventMonitorsSMG"},
  };
  return table;
}

const WeaponClassInfo* weaponClassInfo(std::string_view className) {
  for (const auto& w : weaponClasses())
    if (w.className == className) return &w;
  return nullptr;
}

void registerWeaponClass(platform::ClassRegistry& registry, std::string_view className,
                         std::function<std::shared_ptr<platform::DisplayObject>()> factory) {
  if (!weaponClassInfo(className))
    throw std::invalid_argument("not a weapon clip class: " + std::string(className));
  registry.add(std::string(className), std::move(factory));
}

}  // namespace tarvels::weapons
