// Store paths that hold something other than a readable regular file, and a
// folder where nothing can be moved. Each runs in a child process so that a
// hang is seen as a failure instead of stopping the whole test program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/store/settings_store.hpp"
#include "platform/store/store_writer.hpp"
#include "store_test_util.hpp"

using namespace tarvels::platform;
using namespace store_test;

namespace {

constexpr int kSkip = 77;

// Runs `body` in a child; its return is the child's exit code. Kills the child
// and reports -1 when it is still running after `limit`.
int inChild(const std::function<int()>& body, std::chrono::seconds limit = std::chrono::seconds(10)) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int code = 1;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Makes `folder` read-only, or writable again, by a bind mount in a private
// mount namespace (permission bits do not stop root, who runs CI); the first
// call in a child sets the namespace up. False where that cannot be done.
bool setWritable(const fs::path& folder, bool writable) {
  static bool bound = false;
  if (!bound) {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    bound = true;
  }
  const unsigned long flags = MS_REMOUNT | MS_BIND | (writable ? 0 : MS_RDONLY);
  return ::mount(nullptr, folder.c_str(), nullptr, flags, nullptr) == 0;
}

bool has(const std::string& line, const char* part) { return line.find(part) != std::string::npos; }

// Runs `body` in a child on a store whose broken file could not be moved
// aside: its folder was read-only while it opened (and stays so).
int withBrokenFileStuck(const fs::path& folder, const std::function<int(SettingsStore&, LogCapture&)>& body) {
  writeFile(folder / "tarvels.json", "{ not json");
  return inChild([&] {
    if (!setWritable(folder, false)) return kSkip;
    LogCapture log;
    SettingsStore s(folder, "tarvels");
    if (log.lines.size() != 1 || !has(log.lines[0], "cannot move it aside")) return 2;
    return body(s, log);
  });
}

}  // namespace

TEST(SettingsStoreOddFiles, AFifoAtTheStorePathIsABrokenStoreNotAHang) {
  TempFolder dir;
  const fs::path file = dir.path() / "tarvels.json";
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  int code = inChild([&] {
    LogCapture log;
    SettingsStore s(dir.path(), "tarvels");
    if (s.size() != 0 || log.lines.size() != 1) return 2;
    if (!has(log.lines[0], "not a regular file") || !has(log.lines[0], "moved it aside")) return 3;
    s.setInt("visitCounter", 1);
    return s.flush() ? 0 : 4;
  });
  ASSERT_NE(code, -1) << "opening the store hung on the FIFO";
  ASSERT_EQ(code, 0);
  struct stat st {};
  ASSERT_EQ(::lstat((dir.path() / "tarvels.json.broken-1").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));  // kept aside as it was
  EXPECT_EQ(SettingsStore(dir.path(), "tarvels").getInt("visitCounter"), 1);
}

TEST(SettingsStoreOddFiles, AReadOnlyFolderSaysTheBrokenFileCouldNotBeMovedAside) {
  TempFolder dir;
  int code = withBrokenFileStuck(dir.path(), [&](SettingsStore& s, LogCapture& log) {
    s.setInt("visitCounter", 1);
    if (s.flush()) return 3;
    if (log.lines.size() != 2) return 4;
    const std::string& line = log.lines[1];
    if (has(line, "unreadable") || !has(line, "failed to load") || !has(line, "cannot be moved aside"))
      return 5;
    return 0;
  });
  if (code == kSkip) GTEST_SKIP() << "no private read-only mount here";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(readFile(dir.path() / "tarvels.json"), "{ not json");  // untouched
}

// The file that failed to load and could not be moved aside then is moved by
// the writer's thread on a later flush, once it can be; flushes queued behind
// that one never move aside the file the first one wrote.
TEST(SettingsStoreOddFiles, ABrokenFileThatCouldNotBeMovedIsMovedByTheWriterLater) {
  TempFolder dir;
  int code = withBrokenFileStuck(dir.path(), [&](SettingsStore& s, LogCapture& log) {
    if (!setWritable(dir.path(), true)) return kSkip;
    auto writer = std::make_shared<StoreWriter>();
    s.setWriter(writer);
    std::vector<bool> flushes;
    s.setObserver({nullptr, [&](bool ok) { flushes.push_back(ok); }});
    s.setInt("n", 1);
    s.flushInBackground();
    s.setInt("n", 2);
    s.flushInBackground();
    writer->settle();
    if (flushes != std::vector<bool>{true, true}) return 3;
    if (log.lines.size() != 2 || !has(log.lines[1], "moved the file that failed to load aside to")) return 4;
    if (SettingsStore(dir.path(), "tarvels").getInt("n") != 2) return 5;
    if (listFolder(dir.path()) != std::vector<std::string>{"tarvels.json", "tarvels.json.broken-1"}) return 6;
    return readFile(dir.path() / "tarvels.json.broken-1") == "{ not json" ? 0 : 7;
  });
  if (code == kSkip) GTEST_SKIP() << "no private read-only mount here";
  EXPECT_EQ(code, 0);
}
