#include "weapon_registry.hpp"

#include <stdexcept>

#include "platform/core/display.hpp"

namespace tarvels::weapons {

const std::vector<WeaponClassInfo>& weaponClasses() {
  static const std::vector<WeaponClassInfo> table = {
      {.className = "pistol1911All_1p4", .weapon = "1911 pistol", .slot = "stage_Pistol",
       .screenLabel = "weapon01", .cleanup = "killAllEventMonitorsPistol"},
      {.className = "smg_All_1p4", .weapon = "SMG", .slot = "stage_SMG",
       .screenLabel = "weapon02", .cleanup = "killAllEventMonitorsSMG"},
      {.className = "grenadeAll", .weapon = "hand grenade", .slot = "stage_grenade",
       .screenLabel = "weapon03", .cleanup = "killAllEventMonitorsGrenade"},
      {.className = "revolverAll", .weapon = "revolver", .slot = "stage_revolver",
       .screenLabel = "weapon04", .cleanup = "killAllEventMonitorsRevolver"},
      {.className = "shottypump_ShottyAll", .weapon = "pump shotgun", .slot = "stage_Shotty",
       .screenLabel = "weapon05", .cleanup = "killAllEventMonitorsShotty"},
      {.className = "m4_All", .weapon = "M4", .slot = "stage_M4",
       .screenLabel = "weapon06", .cleanup = "killAllEventMonitorsM4"},
      {.className = "m4_All_short", .weapon = "M4 short", .slot = "stage_M4_Short",
       .screenLabel = "weapon06s", .cleanup = "killAllEventMonitorsM4"},
      {.className = "aks_All", .weapon = "AK", .slot = "stage_AK",
       .screenLabel = "weapon07", .cleanup = "killAllEventMonitorsAKS"},
      {.className = "aks_All_short", .weapon = "AK short", .slot = "stage_AK_Short",
       .screenLabel = "weapon07s", .cleanup = "killAllEventMonitorsAKS"},
      {.className = "m249_All", .weapon = "M249", .slot = "stage_m249",
       .screenLabel = "weapon08", .cleanup = "killAllEventMonitorsM249"},
      {.className = "m249_All_short", .weapon = "M249 short", .slot = "stage_m249_Short",
       .screenLabel = "weapon08s", .cleanup = "killAllEventMonitorsM249"},
      {.className = "m700_All", .weapon = "M700", .slot = "stage_M700",
       .screenLabel = "weapon09", .cleanup = "killAllEventMonitorsM700"},
      {.className = "M9_All", .weapon = "M9", .slot = "stage_M9",
       .screenLabel = "weapon10", .cleanup = "killAllEventMonitorsPistol"},
      {.className = "Deagle_All", .weapon = "Desert Eagle", .slot = "stage_Deagle",
       .screenLabel = "weapon11", .cleanup = "killAllEventMonitorsPistol"},
      {.className = "Glock23_All", .weapon = "Glock 23", .slot = "stage_Glock23",
       .screenLabel = "weapon12", .cleanup = "killAllEventMonitorsPistol"},
      {.className = "derringer_All", .weapon = "derringer", .slot = "stage_Derringer",
       .screenLabel = "weapon13", .cleanup = "killAllEventMonitors"},
      {.className = "kim1911_All", .weapon = "Kimber 1911", .slot = "stage_1911Kimber",
       .screenLabel = "weapon14", .cleanup = "killAllEventMonitorsPistol"},
      {.className = "AUG_All", .weapon = "AUG", .slot = "stage_AUG",
       .screenLabel = "weapon15", .cleanup = "killAllEventMonitorsAUG"},
      {.className = "crossbow_All", .weapon = "crossbow", .slot = "stage_Crossbow",
       .screenLabel = "weapon16", .cleanup = "killAllEventMonitors"},
      {.className = "P90_All", .weapon = "P90", .slot = "stage_P90",
       .screenLabel = "weapon17", .cleanup = "killAllEventMonitorsP90"},
      {.className = "MP5_All", .weapon = "MP5", .slot = "stage_MP5",
       .screenLabel = "weapon18", .cleanup = "killAllEventMonitors"},
      {.className = "mp9_All", .weapon = "MP9", .slot = "stage_MP9",
       .screenLabel = "weapon19", .cleanup = "killAllEventMonitors"},
      {.className = "m134_All", .weapon = "M134", .slot = "stage_m134",
       .screenLabel = "weapon20", .cleanup = "killAllEventMonitors"},
      {.className = "rpg7_All", .weapon = "RPG-7", .slot = "stage_RPG7",
       .screenLabel = "weapon21", .cleanup = "killAllEventMonitors"},
      {.className = "c4_All", .weapon = "C4", .slot = "stage_C4",
       .screenLabel = "weapon22", .cleanup = "killAllEventMonitors"},
      {.className = "pistol1911All", .weapon = "tutorial 1911 puppet", .slot = "",
       .screenLabel = "", .cleanup = "killAllEventMonitorsPistol"},
      {.className = "smg_All", .weapon = "tutorial SMG puppet", .slot = "",
       .screenLabel = "", .cleanup = "killAllEventMonitorsSMG"},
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
