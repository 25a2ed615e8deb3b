// The app started by hand on bad store files, as a user would meet them: each
// run is the real program in a child process, so its exit status and wall time
// are what a user gets. A bad file goes aside byte for byte and the app opens
// on its home screen with the defaults, drawn as on a first start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Far above a run of the script on a clean store (a second, some seconds under
// the sanitizers, which start slowly with the voices synthesised at load, more
// on a loaded machine), far below a wait that never ends on a fifo.
constexpr auto kTimeBound = std::chrono::seconds(60);

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

struct Outcome {
  int status = -1;  // the exit status, or -1 when it was killed at the bound
  Clock::duration took{};
  std::string events;
  std::string errors;
  bool printed(const std::string& text) const { return events.find(text) != std::string::npos; }
};

class BadStore : public ::testing::Test {
 protected:
  BadStore() {
    std::string pattern = (fs::temp_directory_path() / "tarvels-bad-store-XXXXXX").string();
    dir = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    data = dir / "data";
    fs::create_directories(data);
    writeFile(dir / "home.script", "wait 3000\nshot home.png\n");
  }
  ~BadStore() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // The program on the home script with `dataDir` as its store folder.
  Outcome run(const fs::path& dataDir, const fs::path& out) {
    const std::vector<std::string> args = {TARVELS_BINARY, "--headless",   "--script", (dir / "home.script").string(),
                                           "--out",        out.string(),   "--data-dir", dataDir.string(),
                                           "--seed",       "1"};
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, (dir / "events.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, (dir / "errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Outcome r;
    const auto start = Clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return r;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() - start > kTimeBound) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        r.took = Clock::now() - start;
        return r;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.took = Clock::now() - start;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.events = readFile(dir / "events.txt");
    r.errors = readFile(dir / "errors.txt");
    return r;
  }

  // The home screen as a first start draws it.
  std::string firstStartPicture() {
    Outcome clean = run(dir / "clean-data", dir / "clean");
    EXPECT_EQ(clean.status, 0) << clean.errors;
    return readFile(dir / "clean" / "home.png");
  }

  fs::path dir, data;
};

std::string nested(int levels) {
  return "{\"visitCounter\": 41, \"deep\": " + std::string(static_cast<std::size_t>(levels - 1), '[') +
         std::string(static_cast<std::size_t>(levels - 1), ']') + "}";
}

TEST_F(BadStore, ABrokenStoreGoesAsideByteForByteAndTheAppOpensOnItsDefaults) {
  struct Case {
    const char* what;
    std::string contents;
    const char* reason;  // in the log line that says the file was moved aside
  } cases[] = {
      {"10 MB of [", std::string(10 * 1024 * 1024, '['), "larger than the 4 MiB a store may hold"},
      {"a valid store of 5 MiB",
       "{\"visitCounter\": 41, \"filler\": \"" + std::string(5 * 1024 * 1024, 'x') + "\"}",
       "larger than the 4 MiB a store may hold"},
      {"65 levels", nested(65), "nested deeper than 64 levels"},
      {"garbage", "garbage \x01\x02 not json", "parse error"},
      {"a truncated object", "{\"visitCounter\": 41, \"gun01Name\": \"M19", "parse error"},
      {"an array at the top", "[41]", "the top level is array, not an object"},
  };
  const std::string expected = firstStartPicture();
  ASSERT_FALSE(expected.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data);
    fs::create_directories(data);
    writeFile(data / "tarvels.json", c.contents);
    const Outcome r = run(data, dir / "out");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_LT(r.took, kTimeBound);
    EXPECT_TRUE(r.printed("log settings store \"tarvels\": cannot load")) << r.events.substr(0, 2000);
    EXPECT_TRUE(r.printed(c.reason)) << r.events.substr(0, 2000);
    EXPECT_TRUE(r.printed("moved it aside to " + (data / "tarvels.json.broken-1").string()));
    EXPECT_TRUE(r.printed(" screen home\n"));
    EXPECT_TRUE(r.printed(" store visitCounter=1\n")) << "starts on the defaults";
    EXPECT_TRUE(readFile(data / "tarvels.json.broken-1") == c.contents) << "moved aside byte for byte";
    EXPECT_TRUE(readFile(dir / "out" / "home.png") == expected) << "the home screen of a first start";
  }
}

TEST_F(BadStore, AFifoAtTheStorePathIsSetAsideNotWaitedOn) {
  ASSERT_EQ(::mkfifo((data / "tarvels.json").c_str(), 0600), 0);
  const Outcome r = run(data, dir / "out");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_LT(r.took, kTimeBound);
  EXPECT_TRUE(r.printed("not a regular file")) << r.events.substr(0, 2000);
  EXPECT_TRUE(r.printed(" screen home\n"));
  struct stat st {};
  ASSERT_EQ(::lstat((data / "tarvels.json.broken-1").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(BadStore, AStoreBehindALinkIsKeptThereAndALinkToNothingIsReplaced) {
  fs::create_directories(dir / "dotfiles");
  const fs::path target = dir / "dotfiles" / "settings.json";
  writeFile(target, "{\"visitCounter\": 41}");
  fs::create_symlink(target, data / "tarvels.json");
  Outcome r = run(data, dir / "out");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(r.printed(" store visitCounter=42\n")) << r.events.substr(0, 2000);
  EXPECT_TRUE(fs::is_symlink(data / "tarvels.json"));
  EXPECT_NE(readFile(target).find("\"visitCounter\": 42"), std::string::npos) << readFile(target);

  fs::remove(data / "tarvels.json");
  fs::create_symlink(dir / "nowhere" / "settings.json", data / "tarvels.json");
  r = run(data, dir / "out");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(r.printed("which does not exist")) << r.events.substr(0, 2000);
  EXPECT_TRUE(r.printed(" store visitCounter=1\n"));
  EXPECT_FALSE(fs::is_symlink(data / "tarvels.json"));
  EXPECT_NE(readFile(data / "tarvels.json").find("\"visitCounter\": 1"), std::string::npos);
}

}  // namespace
