// App start to first frame, as a host does it: the services bundle (drawings
// and sounds loaded, sounds synthesised), the app shell on it, one tick of the
// clock and the first picture drawn at the window's default size. The window and
// the audio device are left out: they cost the same for any app. Target: < 150 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/app.hpp"
#include "platform/base/log.hpp"
#include "platform/services/services.hpp"
#include "render/renderer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tarvels;

void BM_AppStartToFirstFrame(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "tarvels-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  auto previous = platform::setLogSink([](const std::string&) {});
  for (auto _ : state) {
    platform::ServicesOptions so;
    so.assetDir = TARVELS_ASSET_DIR;
    so.dataDir = pattern;
    platform::Services services(std::move(so));
    app::App app(services);
    services.runtime.clock.advanceFrames(1);
    render::Renderer renderer;
    render::Surface picture(1024, 600);
    renderer.render(*services.runtime.stage, picture, render::ScreenMapping(1024, 600));
    benchmark::DoNotOptimize(picture.data());
  }
  platform::setLogSink(previous);
  std::error_code ec;
  fs::remove_all(pattern, ec);
}
BENCHMARK(BM_AppStartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
