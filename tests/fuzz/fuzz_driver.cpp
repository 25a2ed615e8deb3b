// A seeded mutation driver for the fuzz targets where libFuzzer is not built:
//   fuzz_NAME [--runs N] [--max-seconds S] [--seed S] [--max-len BYTES] [--slow-seconds S]
//            [--rss-limit-mb MB] INPUT...
// Runs every input (files, or the files of folders) as it is, then N inputs
// made from them by random byte edits, splices and JSON-ish tokens. The same
// seed gives the same inputs; a crash leaves its input in fuzz-last-input.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// A target's own set-up, run once before any input as libFuzzer runs it, so
// that it is not timed as an input's work; optional.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));
// Present under the sanitizers: called when one of them ends the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* const kTokens[] = {"1e999", "-1e999", "1e-400", "-0", "NaN", "nan", "inf", "9223372036854775808",
                               "-9223372036854775809", "[", "]", "{", "}", "\"", ":", ",", "null", "true",
                               "\\u0000", "\\ud800", "\xff", "\n", "#", "..", "/", "1e308", "0x10", "  "};

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : rng_(seed) {}

  std::string mutate(std::string s, const std::vector<std::string>& pool, std::size_t maxLen) {
    const int edits = 1 + static_cast<int>(below(8));
    for (int i = 0; i < edits; ++i) {
      const std::size_t n = s.size();
      switch (below(7)) {
        case 0:  // flip a bit
          if (n) s[below(n)] ^= static_cast<char>(1u << below(8));
          break;
        case 1:  // set a byte
          if (n) s[below(n)] = static_cast<char>(below(256));
          break;
        case 2:  // delete a range
          if (n) {
            std::size_t at = below(n);
            s.erase(at, 1 + below(std::min<std::size_t>(n - at, 64)));
          }
          break;
        case 3:  // repeat a range
          if (n) {
            std::size_t at = below(n), len = 1 + below(std::min<std::size_t>(n - at, 64));
            std::string piece = s.substr(at, len);
            for (std::size_t k = 1 + below(16); k > 0; --k) s.insert(at, piece);
          }
          break;
        case 4:  // a token
          s.insert(n ? below(n + 1) : 0, kTokens[below(std::size(kTokens))]);
          break;
        case 5: {  // a piece of another input
          const std::string& other = pool[below(pool.size())];
          if (other.empty()) break;
          std::size_t from = below(other.size()), len = 1 + below(std::min<std::size_t>(other.size() - from, 256));
          s.insert(n ? below(n + 1) : 0, other.substr(from, len));
          break;
        }
        default:  // change a digit run
          if (n) {
            std::size_t at = below(n);
            while (at < n && !(s[at] >= '0' && s[at] <= '9')) ++at;
            if (at < n) s.insert(at, std::to_string(below(1000000)));
          }
          break;
      }
    }
    if (s.size() > maxLen) s.resize(maxLen);
    return s;
  }

 private:
  std::size_t below(std::size_t n) { return n ? static_cast<std::size_t>(rng_() % n) : 0; }
  std::mt19937_64 rng_;
};

// The input being run, written to fuzz-last-input only when the run dies (a
// signal, or a sanitizer's report), so that each execution costs no file write.
const char* const kLastInput = "fuzz-last-input";
const std::string* current = nullptr;

void saveCurrent() {
  if (!current) return;
  int fd = ::open(kLastInput, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  const char* p = current->data();
  std::size_t left = current->size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::close(fd);
}

void onFatalSignal(int sig) {
  saveCurrent();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void keepInputsOfCrashes() {
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(saveCurrent);
  for (int sig : {SIGABRT, SIGILL, SIGSEGV, SIGBUS, SIGFPE}) {
    struct sigaction old {};
    ::sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_DFL) ::signal(sig, onFatalSignal);  // a sanitizer's own handler stays
  }
}

// An input that takes longer than this is a fault of its own (a hang, or work
// out of all proportion to the input); it is kept in fuzz-slow-input.
double slowSeconds = 10;
long rssLimitMb = 2048;

bool run(const std::string& input) {
  current = &input;
  const auto start = std::chrono::steady_clock::now();
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  current = nullptr;
  struct rusage use {};
  ::getrusage(RUSAGE_SELF, &use);
  if (use.ru_maxrss / 1024 > rssLimitMb) {  // memory out of all proportion to any input
    std::ofstream("fuzz-large-input", std::ios::binary) << input;
    std::cerr << "an input of " << input.size() << " bytes took the memory over " << rssLimitMb
              << " MB: kept in fuzz-large-input\n";
    return false;
  }
  if (took <= slowSeconds) return true;
  std::ofstream("fuzz-slow-input", std::ios::binary) << input;
  std::cerr << "an input of " << input.size() << " bytes took " << took << " s: kept in fuzz-slow-input\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  long long runs = 10000;
  double maxSeconds = 0;
  std::uint64_t seed = 1;
  std::size_t maxLen = 1 << 16;
  std::vector<std::string> pool;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--runs") runs = std::atoll(value());
    else if (a == "--max-seconds") maxSeconds = std::atof(value());
    else if (a == "--seed") seed = std::strtoull(value(), nullptr, 10);
    else if (a == "--slow-seconds") slowSeconds = std::atof(value());
    else if (a == "--rss-limit-mb") rssLimitMb = std::atol(value());
    else if (a == "--max-len") maxLen = std::strtoull(value(), nullptr, 10);
    else if (fs::is_directory(a)) {
      for (const auto& e : fs::directory_iterator(a))
        if (e.is_regular_file() && e.file_size() <= maxLen) pool.push_back(readFile(e.path()));
    } else {
      pool.push_back(readFile(a));
    }
  }
  if (pool.empty()) pool.push_back("");
  keepInputsOfCrashes();
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  std::size_t done = 0;
  for (const auto& input : pool) {
    if (!run(input)) return 1;
    ++done;
  }
  Mutator m(seed);
  for (long long i = 0; i < runs && (maxSeconds <= 0 || elapsed() < maxSeconds); ++i) {
    std::string input = m.mutate(pool[static_cast<std::size_t>(i) % pool.size()], pool, maxLen);
    if (!run(input)) return 1;
    ++done;
  }
  std::cout << argv[0] << ": " << done << " executions in " << elapsed() << " s, nothing found\n";
  return 0;
}
