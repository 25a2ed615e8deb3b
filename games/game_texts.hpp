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

// Frames of the bar's buttons.
inline constexpr std::string_view kActive = "active";
inline constexpr std::string_view kInactive = "deactive";

}  // namespace tarvels::games::texts
