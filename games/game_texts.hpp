#pragma once
#include <string_view>

// Every text a game writes into its drawing, in one place.
namespace tarvels::games::texts {

// Difficulty presets of the shoot/don't-shoot game (its gameDifficulty).
inline constexpr std::string_view kHard = "HARD";
inline constexpr std::string_view kMedium = "MEDIUM";
inline constexpr std::string_view kEasy = "EASY";

// Results and lifetime readouts.
inline constexpr std::string_view kZero = "0";
inline constexpr std::string_view kOf = "/";
inline constexpr std::string_view kBonusPrefix = "- ";
inline constexpr std::string_view kPenaltyPrefix = "+ ";
inline constexpr std::string_view kPercent = "%";

// The quick-draw game's instructions.
inline constexpr std::string_view kReadyTheWeapon = "1.READY THE WEAPON 2.POINT DEVICE DOWN";
inline constexpr std::string_view kPointDown = "2.POINT DEVICE STRAIGHT DOWN";
inline constexpr std::string_view kHoldStill = "3.HOLD STILL, WAIT FOR THE BEEP";
inline constexpr std::string_view kRaiseAndFire = "4.RAISE WEAPON & FIRE";

// The steady-shot game's grades and streaks.
inline constexpr std::string_view kPerfect = "PERFECT";
inline constexpr std::string_view kGood = "GOOD";
inline constexpr std::string_view kDecent = "DECENT";
inline constexpr std::string_view kMiss = "MISS";
inline constexpr std::string_view kFiveInARow = "5 IN A ROW";
inline constexpr std::string_view kTenInARow = "10 IN A ROW";
inline constexpr std::string_view kTryAgain = "TRY AGAIN";

// Frames of the bar's buttons.
inline constexpr std::string_view kActive = "active";
inline constexpr std::string_view kInactive = "deactive";

}  // namespace tarvels::games::texts
