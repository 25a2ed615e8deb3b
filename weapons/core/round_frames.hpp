#pragma once

namespace tarvels::weapons {

// The two frames of every round's drawing (cartridge, shell, grenade), under
// the labels the drawings give them: the live round and the fired case.
inline constexpr const char* kLiveRound = "pistol1911_Full";
inline constexpr const char* kSpentRound = "pistol1911_Spent";

}  // namespace tarvels::weapons
