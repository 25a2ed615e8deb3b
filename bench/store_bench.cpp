// A flush of a settings store of 500 keys (the app's store holds a few hundred),
// through the whole atomic path: serialise, temporary file, fsync, rename,
// fsync of the folder; and what the main thread spends on one handed to the
// background writer (the window's flush), the writes finished untimed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/settings_store.hpp"
#include "platform/store/store_writer.hpp"

namespace {

namespace fs = std::filesystem;
using tarvels::platform::SettingsStore;

void fillMixed(SettingsStore& s, int keys) {
  for (int i = 0; i < keys; ++i) {
    std::string key = "setting" + std::to_string(i) + "Data";
    switch (i % 4) {
      case 0:
        s.setInt(key, 1 + i % 2);
        break;
      case 1:
        s.setNumber(key, 595.25 + i);
        break;
      case 2:
        s.setBool(key, true);
        break;
      default:
        s.setText(key, "Weapon name " + std::to_string(i));
        break;
    }
  }
}

template <class Flush>
void flushes(benchmark::State& state, Flush&& flush) {
  std::string pattern = (fs::temp_directory_path() / "tarvels-bench-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const fs::path folder(name.data());
  {
    SettingsStore s(folder, "tarvels");
    fillMixed(s, 500);
    std::int64_t counter = 0;
    for (auto _ : state) {
      s.setInt("visitCounter", ++counter);  // one change, so the flush writes
      if (!flush(state, s)) {
        state.SkipWithError("flush failed");
        break;
      }
    }
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}

void BM_Flush500Keys(benchmark::State& state) {
  flushes(state, [](benchmark::State&, SettingsStore& s) { return s.flush(); });
}
BENCHMARK(BM_Flush500Keys)->Unit(benchmark::kMillisecond);

void BM_Flush500KeysInBackground(benchmark::State& state) {
  auto writer = std::make_shared<tarvels::platform::StoreWriter>();
  bool ok = true;
  flushes(state, [&](benchmark::State& st, SettingsStore& s) {
    s.setWriter(writer);
    s.setObserver({nullptr, [&](bool done) { ok = ok && done; }});
    s.flushInBackground();
    st.PauseTiming();
    writer->settle();
    st.ResumeTiming();
    return ok;
  });
}
BENCHMARK(BM_Flush500KeysInBackground)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
