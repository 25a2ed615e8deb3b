/*
 * Names the shotgun's sounds as string constants and gathers them into one list, so that code can
 * refer to a sound by identifier and still walk the whole set.
 */
#pragma once
#include <string>
#include <vector>

namespace tarvels::weapons::shottypump_sounds {

// The pump shotgun's sound classes, each played once per event and never stopped.
inline const std::string touchSlide = "Shotty_TouchSlide";
inline const std::string actionOpen = "Shotty_ActionOpen";
inline const std::string actionClose = "Shotty_ActionClose";
inline const std::string actionSwitch = "Shotty_ActionSwitch";
inline const std::string fire = "Shotty_Fire";
inline const std::string dryFire = "Shotty_DryFire";
inline const std::string safetySwitch = "Shotty_SafetySwitch";
inline const std::string shellEject = "Shotty_ShellEject";
inline const std::string shellLoadTube = "Shotty_ShellLoadTube";
inline const std::string foldingStockButton = "Shotty_FoldingStockButton";
inline const std::string stockFoldStart = "Shotty_StockFoldStart";
inline const std::string stockFoldStop = "Shotty_StockFoldStop";
// These three lack the Shotty_ prefix of the others, so picking out the set by prefix would miss
// them.
inline const std::string bounce1 = "TwelveGA_Shell_Bounce_01";
inline const std::string bounce2 = "TwelveGA_Shell_Bounce_02";
inline const std::string bounce3 = "TwelveGA_Shell_Bounce_03";

// Builds a new vector of copies on each call, in declaration order. The list is kept by hand: a
// constant added above stays out of it, with no compile error, until it is named here too.
inline std::vector<std::string> all() {
  return {touchSlide,    actionOpen,    actionClose,        actionSwitch,   fire,
          dryFire,       safetySwitch,  shellEject,         shellLoadTube,  foldingStockButton,
          stockFoldStart, stockFoldStop, bounce1,           bounce2,        bounce3};
}

}  // namespace tarvels::weapons::shottypump_sounds
