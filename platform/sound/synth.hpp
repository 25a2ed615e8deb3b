#pragma once
#include <cstdint>
#include <vector>

#include "sound_recipe.hpp"

namespace tarvels::platform {

// Mono signed 16-bit PCM at kSampleRate.
using Samples = std::vector<std::int16_t>;

// Renders a recipe. Deterministic: the same recipe gives the same samples on
// every run (noise comes from each part's seed). Each part is scaled so that
// its own peak equals its gain; layered parts add and clip at full scale. The
// result is padded with silence to whole milliseconds, so lengths in ms and
// virtual-clock times stay exact.
Samples synthesize(const SoundRecipe& recipe);

}  // namespace tarvels::platform
