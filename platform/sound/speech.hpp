#pragma once
#include <vector>

#include "sound_recipe.hpp"

namespace tarvels::platform {

// The words of a speech part, spoken by the speech synthesiser and resampled
// to kSampleRate, peak as spoken. Empty, with one log line, where the app was
// built without the synthesiser, where it cannot start or where it lacks the
// part's voice. Safe to call from the sound library's parallel synthesis: the
// synthesiser is one per process and not thread-safe, so every call takes
// the same lock and the first one starts it.
std::vector<double> speak(const SoundPart& part);

// The same without keeping or reusing what was spoken, for measuring the synthesiser.
std::vector<double> speakAfresh(const SoundPart& part);

// Whether this build speaks at all (the synthesiser was found when it was built).
bool speechBuiltIn();

}  // namespace tarvels::platform
