// The demonstration loader: any set file is loaded or refused with messages
// naming it, all or nothing; a set it takes plays a few frames of each step
// without fault.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/runtime.hpp"
#include "platform/core/stage.hpp"
#include "platform/symbols/symbol_loader.hpp"
#include "tutorials/tutorial_loader.hpp"
#include "weapons/families/register_weapon_families.hpp"

namespace {

using namespace tarvels;

// The drawings and texts, read once: each run starts from a copy.
struct Base {
  platform::SymbolLibrary symbols;
  std::string texts;
  Base() {
    platform::Runtime rt;
    weapons::registerWeaponFamilies(rt.classes);
    std::filesystem::path assets(TARVELS_ASSET_DIR);
    platform::loadSymbolFolder(assets / "symbols", rt.symbols, &rt.classes);
    symbols = rt.symbols;
    std::ifstream in(assets / "tutorials" / "texts.json");
    std::stringstream ss;
    ss << in.rdbuf();
    texts = ss.str();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Base base;
  platform::Runtime rt(30);
  rt.symbols = base.symbols;
  weapons::registerWeaponFamilies(rt.classes);
  std::string text(reinterpret_cast<const char*>(data), size);
  auto r = tutorials::loadTutorials({{"fuzz.json", text}}, {"texts.json", base.texts}, rt);
  for (const auto& e : r.errors)
    if (e.rfind("fuzz.json", 0) != 0) __builtin_trap();
  if (!r.ok()) {
    if (!r.sets.empty()) __builtin_trap();
    return 0;
  }
  for (const auto& set : r.sets) {
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(rt.classes.create(set->setClass));
    if (!clip) __builtin_trap();
    rt.stage->addChild(clip);
    for (int f = 1; f <= clip->totalFrames() && f <= 4; ++f) {
      clip->gotoAndStop(f);
      rt.clock.advanceFrames(12);
    }
    rt.stage->removeChild(clip.get());
  }
  return 0;
}
