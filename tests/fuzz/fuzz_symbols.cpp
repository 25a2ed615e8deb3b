// The drawing loader: any text is loaded or refused with messages, never more; and
// what it loads can be built, laid out and drawn (into a small frame) without fault.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/runtime.hpp"
#include "platform/core/stage.hpp"
#include "platform/symbols/symbol_loader.hpp"
#include "render/renderer.hpp"
#include "render/surface.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvels;
  platform::Runtime rt;
  auto r = platform::loadSymbolText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json",
                                    rt.symbols);
  // All or nothing, and every error names the file.
  if (!r.ok() && rt.symbols.size() != 0) __builtin_trap();
  for (const auto& e : r.errors)
    if (e.rfind("fuzz.json", 0) != 0) __builtin_trap();
  if (!r.ok()) return 0;
  // A few symbols a run, a few frames each, keep a run short.
  render::Renderer renderer;
  render::Surface frame(64, 40);
  const std::size_t symbols = std::min<std::size_t>(r.symbols.size(), 8);
  for (std::size_t i = 0; i < symbols; ++i) {
    auto clip = std::make_shared<platform::MovieClip>(rt, r.symbols[i]);
    rt.stage->addChild(clip);
    const int frames = std::min(clip->totalFrames(), 6);
    for (int f = 1; f <= frames; ++f) {
      clip->gotoAndStop(f);
      // Laid out as a screen does: read its size, then set it.
      const double w = clip->width();
      if (clip->height() > 0 && w > 0) clip->setWidth(w / 2);
      renderer.render(*rt.stage, frame, platform::Matrix::scale(1.0 / 16, 1.0 / 16));
    }
    rt.stage->removeChild(clip.get());
  }
  return 0;
}
