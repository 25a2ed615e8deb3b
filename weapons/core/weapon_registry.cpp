#include "weapon_registry.hpp"

#include <stdexcept>

#include "platform/core/display.hpp"

namespace tarvels::weapons {
namespace {

// The 1911 and the Kimber: the slide is the handle; areas of their own for the
// selector, the hammer and the light.
WeaponControls slide1911Controls(std::string_view lightSwitch) {
  return {.touchAreas = {{"mc_hitbox_Reload"}, {"mc_MagWipe_HitBox"}, {"mc_hitbox_BoltRelease", "mc_BoltRelease"},
                         {"mc_hitbox_Safe"}, {"mc_hitbox_Semi"}, {"mc_hitbox_Auto"},
                         {"mc_hitbox_CockingHandle", "mc_CockingHandle"}, {"mc_hitbox_Trigger", "mc_Trigger"},
                         {lightSwitch}},
          .handle = "mc_ChargingHandle",
          .handleDrawing = "mc_ChargingHandle",
          .trigger = "mc_hitbox_Trigger",
          .reload = "mc_hitbox_Reload",
          .selector = {{"safe", "mc_hitbox_Safe"}, {"semi", "mc_hitbox_Semi"}, {"auto", "mc_hitbox_Auto"}}};
}

// The M9 and the Desert Eagle: the slide takes the rack on its own area and
// carries the safety's two areas.
WeaponControls gen2SafetyControls() {
  return {.touchAreas = {{"mc_hitbox_Reload", "magRelease"}, {"mc_MagWipe_HitBox"},
                         {"mc_hitbox_BoltRelease", "mc_BoltRelease"}, {"mc_ChargingHandle.mc_hitbox_Safe"},
                         {"mc_ChargingHandle.mc_hitbox_Semi"}, {"mc_hitbox_CockingHandle", "mc_CockingHandle"},
                         {"mc_hitbox_Trigger", "mc_Trigger"}},
          .handle = "mc_ChargingHandle.mc_Slide_Hitbox",
          .handleDrawing = "mc_ChargingHandle.mc_Slide",
          .trigger = "mc_hitbox_Trigger",
          .reload = "mc_hitbox_Reload",
          .selector = {{"safe", "mc_ChargingHandle.mc_hitbox_Safe"}, {"semi", "mc_ChargingHandle.mc_hitbox_Semi"}}};
}

// The automatic weapons: the charging handle racks on its own area; the
// weapon adds its selector and catch areas.
WeaponControls automaticControls(std::vector<TouchAreaPart> own) {
  WeaponControls c{.touchAreas = {{"mc_hitbox_Reload"}, {"mc_hitbox_ChargingHandle", "mc_ChargingHandle"},
                                  {"mc_hitbox_Trigger", "mc_Trigger"}},
                   .handle = "mc_hitbox_ChargingHandle",
                   .handleDrawing = "mc_ChargingHandle",
                   .trigger = "mc_hitbox_Trigger",
                   .reload = "mc_hitbox_Reload"};
  c.touchAreas.insert(c.touchAreas.end(), own.begin(), own.end());
  return c;
}

}  // namespace

const std::vector<WeaponClassInfo>& weaponClasses() {
  static const std::vector<WeaponClassInfo> table = {
      {.className = "pistol1911All_1p4", .weapon = "1911 pistol", .slot = "stage_Pistol",
       .screenLabel = "weapon01", .cleanup = "killAllEventMonitorsPistol",
       .controls = slide1911Controls("flashlightButton1911")},
      {.className = "smg_All_1p4", .weapon = "SMG", .slot = "stage_SMG",
       .screenLabel = "weapon02", .cleanup = "killAllEventMonitorsSMG",
       .controls = {.touchAreas = {{"mc_hitbox_Reload"}, {"mc_ChargingHandle"}, {"mc_hitbox_Trigger", "mc_Trigger"},
                                   {"mc_hitbox_BoltRelease", "mc_BoltRelease"}, {"mc_hitbox_Safe"},
                                   {"mc_hitbox_Semi"}, {"mc_hitbox_Auto"},
                                   {"mc_hitbox_RearSight", "mc_Rear_Sight_All.mc_Rear_Sight"},
                                   {"mc_hitbox_FrontSight", "mc_Front_Sight_All.mc_Front_Sight"},
                                   {"flashlightButton1911"}},
                    .handle = "mc_ChargingHandle",
                    .handleDrawing = "mc_ChargingHandle",
                    .trigger = "mc_hitbox_Trigger",
                    .reload = "mc_hitbox_Reload",
                    .selector = {{"safe", "mc_hitbox_Safe"}, {"semi", "mc_hitbox_Semi"},
                                 {"auto", "mc_hitbox_Auto"}}}},
      {.className = "grenadeAll", .weapon = "hand grenade", .slot = "stage_grenade",
       .screenLabel = "weapon03", .cleanup = "killAllEventMonitorsGrenade"},
      {.className = "revolverAll", .weapon = "revolver", .slot = "stage_revolver",
       .screenLabel = "weapon04", .cleanup = "killAllEventMonitorsRevolver",
       .controls = {.touchAreas = {{"revolver_ReloadButton"}, {"revolver_Hammer_Hit"}, {"revolver_Trigger_Hit"},
                                   {"revolver_ArmAndCylinder.revolver_EjectorRod"}},
                    .trigger = "revolver_Trigger_Hit"}},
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
       .screenLabel = "weapon10", .cleanup = "killAllEventMonitorsPistol",
       .controls = gen2SafetyControls()},
      {.className = "Deagle_All", .weapon = "Desert Eagle", .slot = "stage_Deagle",
       .screenLabel = "weapon11", .cleanup = "killAllEventMonitorsPistol",
       .controls = gen2SafetyControls()},
      {.className = "Glock23_All", .weapon = "Glock 23", .slot = "stage_Glock23",
       .screenLabel = "weapon12", .cleanup = "killAllEventMonitorsPistol",
       .controls = {.touchAreas = {{"mc_hitbox_Reload", "magRelease"}, {"mc_MagWipe_HitBox"},
                                   {"mc_hitbox_BoltRelease", "mc_BoltRelease"},
                                   {"mc_ChargingHandle.mc_hitbox_Semi", "mc_ChargingHandle.mc_FireSelector"},
                                   {"mc_ChargingHandle.mc_hitbox_Auto"}, {"mc_hitbox_Trigger", "mc_Trigger"}},
                    .handle = "mc_ChargingHandle.mc_Slide_Hitbox", .handleDrawing = "mc_ChargingHandle.mc_Slide",
                    .trigger = "mc_hitbox_Trigger", .reload = "mc_hitbox_Reload",
                    .selector = {{"semi", "mc_ChargingHandle.mc_hitbox_Semi"},
                                 {"auto", "mc_ChargingHandle.mc_hitbox_Auto"}}}},
      {.className = "derringer_All", .weapon = "derringer", .slot = "stage_Derringer",
       .screenLabel = "weapon13", .cleanup = "killAllEventMonitors",
       .controls = {.touchAreas = {{"mc_Barrels"}, {"mc_Barrels.mc_Ejector_Rod"}, {"mc_hitbox_Lever"},
                                   {"mc_hitbox_Hammer"}, {"mc_hitbox_Safety"}, {"mc_hitbox_Trigger"}},
                    .trigger = "mc_hitbox_Trigger"}},
      {.className = "kim1911_All", .weapon = "Kimber 1911", .slot = "stage_1911Kimber",
       .screenLabel = "weapon14", .cleanup = "killAllEventMonitorsPistol",
       .controls = slide1911Controls("acc_Flashlight01_All.hitbox_Light_Switch")},
      {.className = "AUG_All", .weapon = "AUG", .slot = "stage_AUG",
       .screenLabel = "weapon15", .cleanup = "killAllEventMonitorsAUG",
       .controls = automaticControls({{"mc_hitbox_Fire_Selector", "mc_FireSelector"}, {"mc_hitbox_BoltRelease"}})},
      {.className = "crossbow_All", .weapon = "crossbow", .slot = "stage_Crossbow",
       .screenLabel = "weapon16", .cleanup = "killAllEventMonitors"},
      {.className = "P90_All", .weapon = "P90", .slot = "stage_P90",
       .screenLabel = "weapon17", .cleanup = "killAllEventMonitorsP90",
       .controls = automaticControls({{"mc_hitbox_Fire_Selector", "mc_FireSelector"}})},
      {.className = "MP5_All", .weapon = "MP5", .slot = "stage_MP5",
       .screenLabel = "weapon18", .cleanup = "killAllEventMonitors",
       .controls = {.touchAreas = {{"mc_hitbox_Reload", "mc_Mag_Release"}, {"mc_hitbox_Safe"}, {"mc_hitbox_Semi"},
                                   {"mc_hitbox_Auto"}, {"mc_hitbox_ChargingHandle"},
                                   {"mc_hitbox_Trigger", "mc_Trigger"}},
                    .trigger = "mc_hitbox_Trigger"}},
      {.className = "mp9_All", .weapon = "MP9", .slot = "stage_MP9",
       .screenLabel = "weapon19", .cleanup = "killAllEventMonitors",
       .controls = {.touchAreas = {{"mc_hitbox_Reload", "mc_Mag_Release"},
                                   {"mc_hitbox_ChargingHandle", "mc_ChargingHandle"},
                                   {"mc_hitbox_Trigger", "mc_Trigger"}, {"mc_hitbox_Fire_Selector"},
                                   {"mc_hitbox_BoltRelease", "mc_BoltRelease"}, {"mc_hitbox_Stock"},
                                   {"mc_hitbox_VerticalGrip"}},
                    .handle = "mc_hitbox_ChargingHandle", .handleDrawing = "mc_ChargingHandle",
                    .trigger = "mc_hitbox_Trigger", .grip = "mc_hitbox_VerticalGrip",
                    .reload = "mc_hitbox_Reload"}},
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
                         std::function<std::shared_ptr<platform::DisplayObject>(platform::Runtime&)> factory) {
  if (!weaponClassInfo(className))
    throw std::invalid_argument("not a weapon clip class: " + std::string(className));
  registry.add(std::string(className), std::move(factory));
}

}  // namespace tarvels::weapons
