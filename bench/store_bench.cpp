// A flush of a settings store of 500 keys (the app's store holds a few hundred),
// through the whole atomic path: serialise, temporary file, fsync, rename,
// fsync of the folder; and what the main thread spends on one handed to the
// background writer (the window's flush), the writes finished untimed. Then
// what opening a store costs at start-up: the real size, a valid file at the
// size bound, and files refused by the bounds (moved aside, untimed put back).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/log.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/store/store_writer.hpp"

namespace {

namespace fs = std::filesystem;
using tarvels::platform::SettingsStore;

// Cycles through four value kinds by i % 4, so 500 keys give 125 whole numbers, 125 fractions, 125
// booleans and 125 texts. Key 5, for example, is setting5Data with 600.25, and key 7 is
// setting7Data with the text Weapon name 7.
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

// Calls flush once per iteration on one store that lives through the whole loop; a false result
// ends the benchmark with an error. visitCounter is not one of fillMixed's keys, so the store
// holds 501 entries. The store has a scope of its own so that it is destroyed before its folder is
// removed.
template <class Flush>
void flushes(benchmark::State& state, Flush&& flush) {
  std::string pattern = (fs::temp_directory_path() / "tarvels-bench-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer that ends in a null
  // byte.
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

// The result is read after settle(), and once ok is false it stays false, which ends the loop in
// flushes(). writer and ok are declared out here so that they outlive the store whose observer
// refers to ok.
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

// An empty path means the folder could not be made. mkdtemp fills in the name inside pattern
// itself.
fs::path makeFolder() {
  std::string pattern = (fs::temp_directory_path() / "tarvels-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

void writeText(const fs::path& p, const std::string& text) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void opens(benchmark::State& state, const std::string& contents) {
  const fs::path folder = makeFolder();
  if (folder.empty()) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const fs::path file = folder / "tarvels.json";
  // Log lines are dropped while the loop runs, so printing them adds nothing to the times; the
  // earlier sink is put back afterwards.
  tarvels::platform::LogSink quiet = tarvels::platform::setLogSink([](const std::string&) {});
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    // Clears what the last round left, including a file moved aside, so that such copies do not
    // pile up and every round starts from the same folder.
    for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove(e.path(), ec);
    writeText(file, contents);
    state.ResumeTiming();
    // The store's destructor runs at the end of the loop body, so it is timed along with the
    // constructor.
    SettingsStore s(folder, "tarvels");
    benchmark::DoNotOptimize(s.size());
  }
  tarvels::platform::setLogSink(std::move(quiet));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(contents.size()));
  std::error_code ec;
  fs::remove_all(folder, ec);
}

// Lets a real store write the file, so the text has the very form that a store produces. The
// result is empty if the flush fails.
std::string storeOf(int keys) {
  const fs::path folder = makeFolder();
  std::string text;
  {
    SettingsStore s(folder, "tarvels");
    fillMixed(s, keys);
    if (s.flush()) text = readText(s.file());
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  return text;
}

void BM_Open500Keys(benchmark::State& state) { opens(state, storeOf(500)); }
BENCHMARK(BM_Open500Keys)->Unit(benchmark::kMicrosecond);

void BM_OpenAtTheSizeBound(benchmark::State& state) {
  // The fixed text around the filler takes 34 bytes, so the file ends up 30 bytes under
  // kMaxStoreBytes.
  const std::string filler(tarvels::platform::kMaxStoreBytes - 64, 'x');
  opens(state, "{\"visitCounter\": 41, \"filler\": \"" + filler + "\"}");
}
BENCHMARK(BM_OpenAtTheSizeBound)->Unit(benchmark::kMillisecond);

void BM_OpenRefusedTooLarge(benchmark::State& state) { opens(state, std::string(10 * 1024 * 1024, '[')); }
BENCHMARK(BM_OpenRefusedTooLarge)->Unit(benchmark::kMicrosecond);

void BM_OpenRefusedTooDeep(benchmark::State& state) {
  // The text before the brackets takes 6 bytes, so the file is exactly kMaxStoreBytes long and the
  // nesting is left as the ground for refusing it.
  opens(state, "{\"a\": " + std::string(tarvels::platform::kMaxStoreBytes - 6, '['));
}
BENCHMARK(BM_OpenRefusedTooDeep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
