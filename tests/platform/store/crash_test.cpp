// Kills a process that flushes the store over and over, at random moments, and
// checks each time that the file holds exactly the last completed write or the
// one in flight: never a broken or mixed file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/store/atomic_file.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/store/store_writer.hpp"
#include "store_test_util.hpp"

using namespace tarvels::platform;
using namespace store_test;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
constexpr const char* kName = "crash";

// The whole content of the store after write number `seq`. Two alternating
// sets of about 40 kB: every value differs between them, and each set has a
// key the other lacks.
std::vector<std::pair<std::string, StoreValue>> contentFor(std::int64_t seq) {
  const int p = static_cast<int>(seq % 2);
  std::vector<std::pair<std::string, StoreValue>> out;
  out.emplace_back("seq", seq);
  out.emplace_back(p ? "onlyInB" : "onlyInA", std::string(p ? "B" : "A"));
  char key[16];
  for (int i = 0; i < 24; ++i) {
    std::snprintf(key, sizeof key, "text%03d", i);
    out.emplace_back(key, std::string(1500, p ? 'b' : 'a') + std::to_string(i));
  }
  for (int i = 0; i < 60; ++i) {
    std::snprintf(key, sizeof key, "num%03d", i);
    out.emplace_back(key, i + 0.25 + p * 1000.0);
    std::snprintf(key, sizeof key, "int%03d", i);
    out.emplace_back(key, std::int64_t{i * 3 + p});
    std::snprintf(key, sizeof key, "bool%03d", i);
    out.emplace_back(key, (i + p) % 2 == 0);
  }
  return out;
}

void fill(SettingsStore& s, std::int64_t seq) {
  s.remove(seq % 2 ? "onlyInA" : "onlyInB");
  for (auto& [k, v] : contentFor(seq)) s.set(k, v);
}

// Empty when the store holds exactly contentFor(seq); else what differs.
std::string differences(const SettingsStore& s, std::int64_t seq) {
  auto want = contentFor(seq);
  std::string out;
  if (s.size() != want.size())
    out += "size " + std::to_string(s.size()) + " != " + std::to_string(want.size()) + "; ";
  for (const auto& [k, v] : want) {
    const StoreValue* got = s.find(k);
    if (!got) {
      out += "missing " + k + "; ";
    } else if (!(*got == v) || got->index() != v.index()) {
      out += "differs " + k + "; ";
    }
    if (out.size() > 300) break;
  }
  return out;
}

bool writeSeq(int fd, std::int64_t v) {
  return ::write(fd, &v, sizeof v) == static_cast<ssize_t>(sizeof v);
}

// Runs in the forked child on its copy of the parent's open store: tells the
// parent where it starts, then writes and flushes the next content forever,
// acknowledging each flush reported done: on the spot, or on a writer's
// thread with the report taken on this one.
[[noreturn]] void childLoop(SettingsStore& s, std::int64_t from, int ackFd, bool background) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::alarm(60);  // never outlive a stuck parent
  if (!writeSeq(ackFd, from)) ::_exit(3);
  std::shared_ptr<StoreWriter> writer;
  std::int64_t asked = from;
  if (background) {
    writer = std::make_shared<StoreWriter>();
    s.setWriter(writer);
    s.setObserver({nullptr, [&](bool ok) {
                     if (!ok) ::_exit(4);
                     if (!writeSeq(ackFd, asked)) ::_exit(5);
                   }});
  }
  for (std::int64_t n = from + 1;; ++n) {
    fill(s, n);
    if (background) {
      asked = n;
      s.flushInBackground();
      writer->settle();
      continue;
    }
    if (!s.flush()) ::_exit(4);
    if (!writeSeq(ackFd, n)) ::_exit(5);
  }
}

int removeTemporaries(const fs::path& folder) {
  int n = 0;
  const std::string prefix = temporaryPrefix(std::string(kName) + ".json");
  for (const auto& name : listFolder(folder)) {
    if (name.rfind(prefix, 0) == 0) {
      fs::remove(folder / name);
      ++n;
    }
  }
  return n;
}

// Watches the folder for the creation of a temporary file, so that some kills
// can be aimed at the moments between its creation and the rename.
class TemporaryWatch {
 public:
  explicit TemporaryWatch(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~TemporaryWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool works() const { return fd_ >= 0; }
  // Forgets the events so far.
  void drain() {
    alignas(inotify_event) char buf[4096];
    while (::read(fd_, buf, sizeof buf) > 0) {
    }
  }
  // Waits up to `timeoutMs` for a temporary file to be created. Only creations
  // are watched, and nothing but the child creates files in the folder, so any
  // event is one: it returns at once, without reading the event, to keep the
  // time from the creation to the kill short.
  bool waitForTemporary(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
  }

 private:
  int fd_;
};

// Kills and reaps the child if a failed assertion leaves it running.
struct ChildGuard {
  pid_t pid = -1;
  ~ChildGuard() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

}  // namespace

TEST(SettingsStoreCrash, AKilledFlushLeavesTheOldOrTheNewFile) {
  TempFolder dir;
  const fs::path folder = dir.path() / "data";

  // The first content, and how long one write of the alternating sets takes.
  SettingsStore current(folder, kName);
  const auto t0 = Clock::now();
  for (std::int64_t n = 1; n <= 4; ++n) {
    fill(current, n);
    ASSERT_TRUE(current.flush());
  }
  const auto flushTime = (Clock::now() - t0) / 4;
  std::int64_t onDisk = 4;
  const auto maxDelay = std::clamp<Clock::duration>(flushTime * 2, std::chrono::milliseconds(2),
                                                    std::chrono::milliseconds(20));

  TemporaryWatch watch(folder);
  const int iterations = 200;
  // Up to 200 kills in 20 s; on a loaded machine at least 50, however long they take
  // (within a bound that only a hung child could reach).
  const int enoughKills = 50;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  const auto hangBound = Clock::now() + std::chrono::minutes(5);
  std::mt19937 rng(20261226);
  std::uniform_int_distribution<std::int64_t> anyMoment(
      0, std::chrono::duration_cast<microseconds>(maxDelay).count());
  std::uniform_int_distribution<std::int64_t> afterCreate(-3000, 1000);  // <= 0 (3 in 4): at once
  int done = 0, sawOld = 0, sawNew = 0, midWrite = 0;

  for (; done < iterations && Clock::now() < (done < enoughKills ? hangBound : deadline); ++done) {
    // Odd iterations aim at a write in progress; even ones kill at any moment.
    // Every other pair writes through a background writer.
    const bool aimed = done % 2 == 1 && watch.works();
    if (watch.works()) watch.drain();
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      childLoop(current, onDisk, fds[1], done % 4 >= 2);
    }
    ::close(fds[1]);
    ChildGuard guard{pid};

    std::int64_t started = -1;
    ASSERT_EQ(::read(fds[0], &started, sizeof started), static_cast<ssize_t>(sizeof started))
        << "iteration " << done;
    if (aimed) {
      const std::int64_t us = afterCreate(rng);
      ASSERT_TRUE(watch.waitForTemporary(10000)) << "no write began, iteration " << done;
      if (us > 0) std::this_thread::sleep_for(microseconds(us));
    } else {
      std::this_thread::sleep_for(microseconds(anyMoment(rng)));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    guard.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself, status " << status << ", iteration " << done;

    std::int64_t lastDone = started, ack = 0;
    while (::read(fds[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack)) lastDone = ack;
    ::close(fds[0]);

    midWrite += removeTemporaries(folder);
    LogCapture log;
    current = SettingsStore(folder, kName);
    ASSERT_TRUE(log.lines.empty()) << "iteration " << done << ": " << log.lines[0];
    auto seq = current.getInt("seq");
    ASSERT_TRUE(seq.has_value()) << "iteration " << done;
    ASSERT_TRUE(*seq == lastDone || *seq == lastDone + 1)
        << "file holds write " << *seq << ", last completed " << lastDone << ", iteration " << done;
    ASSERT_EQ(differences(current, *seq), "") << "iteration " << done;
    (*seq == lastDone ? sawOld : sawNew) += 1;
    onDisk = *seq;
  }

  EXPECT_GE(done, enoughKills) << "too few kills in five minutes";
  // Some kills must have hit a write in progress, or the test shows nothing.
  if (watch.works()) {
    EXPECT_GT(midWrite, 0);
  }
  for (const auto& name : listFolder(folder)) EXPECT_EQ(name, std::string(kName) + ".json");
  std::cout << "[ crash    ] " << done << " kills (flush "
            << std::chrono::duration_cast<microseconds>(flushTime).count() << " us, delays up to "
            << std::chrono::duration_cast<microseconds>(maxDelay).count() << " us): " << sawOld
            << " left the last completed write, " << sawNew << " the one in flight; " << midWrite
            << " interrupted a write\n";
}
