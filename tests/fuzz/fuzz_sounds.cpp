// The sound recipes: parsed strictly, and what is accepted can be synthesised.
#include <cstdint>
#include <string_view>

#include "platform/sound/sound_recipe.hpp"
#include "platform/sound/synth.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvels::platform;
  std::vector<SoundRecipe> recipes;
  try {
    recipes = parseRecipes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  } catch (const RecipeError& e) {
    if (e.file() != "fuzz.json") __builtin_trap();
    return 0;
  }
  for (const auto& r : recipes) {
    bool brief = true;  // long sounds cost time, not coverage
    for (const auto& p : r.parts)
      brief = brief && p.atMs + p.lengthMs + p.attackMs + p.bodyMs + p.decayMs + p.releaseMs < 3000;
    if (brief) (void)synthesize(r);
  }
  return 0;
}
