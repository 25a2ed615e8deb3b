#pragma once
#include <array>
#include <string_view>

// Store keys of the mini-games. The games cannot reach the shell's key
// register, so their family lives here.
namespace tarvels::games::keys {

// The audio delay both reaction games read, in seconds.
inline constexpr std::string_view kAudioDelay = "delayTimeVariableForReactionTimerData";
inline constexpr std::string_view kChallengeCount = "numberOfChallengesData";
// An EquipCode: 2 voice cues on, 1 off.
inline constexpr std::string_view kVoiceCues = "playVoiceQuesData";

// EquipCodes of the steady-shot voice (default 2) and the crossbow panel's
// in-game auto reload (default 1) and rules panel (default 2).
inline constexpr std::string_view kSteadyShotSoundOn = "steadyShotSoundOnData";
inline constexpr std::string_view kCrossbowAutoReload = "crossBowGameAutoReloadData";
inline constexpr std::string_view kCrossbowRulesActive = "crossBowGameRulesActiveData";

// The shoot/don't-shoot game's lifetime totals, in the order of its fields.
enum LifetimeKey {
  kFireTargetsShown,
  kFreezeTargetsShown,
  kHits,
  kFails,
  kGameCount,
  kBonus,
  kPenalty,
  kScore,
  kReact,
  kReload,
  kReloadTotal,
  kJam,
  kJamTotal,
  kLifetimeKeyCount
};
inline constexpr std::array<std::string_view, kLifetimeKeyCount> kLifetime = {
    "ltFireTargetsShownData", "ltFreezeTargetsShownData", "ltHitsData",        "ltFailsData",
    "ltGameCountData",        "ltBonusData",              "ltPenaltyData",     "ltScoreData",
    "ltReactData",            "ltReloadData",             "ltReloadTotalData", "ltJamData",
    "ltJamTotalData"};
// Which of them are counts (read whole and not negative); the others are times or scores.
inline constexpr std::array<bool, kLifetimeKeyCount> kLifetimeIsCount = {
    true, true, true, true, true, false, false, false, false, false, true, false, true};

}  // namespace tarvels::games::keys
