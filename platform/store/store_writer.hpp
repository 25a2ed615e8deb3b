#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "atomic_file.hpp"

namespace tarvels::platform {

// Writes store files on a thread of its own, so that a flush never waits for
// the disk on the main thread. Each write is atomic (writeFileAtomically: a
// crash keeps the old or the new file) and they land in the order given.
// What became of a write is told only on the thread that calls deliver() or
// settle(), never on the writer's own: the caller sees results at points it
// chooses (each tick in the window; at once in tests), in the order written,
// and a success is told only once the file has reached the disk.
class StoreWriter {
 public:
  struct Result {
    bool ok = false;
    std::string error;
    // The file that failed to load, moved aside before the write; or none.
    std::optional<std::filesystem::path> movedAside;
    bool brokenGone = false;  // it was not there to move any more
  };
  using Done = std::function<void(const Result&)>;

  StoreWriter();
  // Finishes every write given (none is lost at exit) and tells nothing more.
  ~StoreWriter();
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  // With `broken`, that file is moved aside first (moveAsideAgain) and nothing
  // is written when it cannot be.
  void write(std::filesystem::path folder, std::string fileName, std::string contents, Done done,
             std::optional<BrokenFile> broken = std::nullopt);
  // Tells the writes finished so far; returns how many.
  std::size_t deliver();
  // Waits until every write given so far has finished, without telling.
  void wait();
  // wait(), then deliver().
  void settle();
  // Writes given whose results are not told yet.
  std::size_t pending() const;

 private:
  struct Job {
    std::filesystem::path folder;
    std::string fileName;
    std::string contents;
    Done done;
    std::optional<BrokenFile> broken;
    Result result;
  };
  void run();

  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Job> queue_;     // to write, oldest first
  std::deque<Job> finished_;  // written, not told
  bool writing_ = false;
  bool stopping_ = false;
  std::size_t undelivered_ = 0;  // main thread only
  std::thread thread_;           // last: starts once the rest is built
};

// One write of a store, on whatever thread calls it: the file that failed to
// load moved aside first when there is one, then the contents written.
StoreWriter::Result writeWithBrokenFileAside(const std::filesystem::path& folder, const std::string& fileName,
                                             std::string_view contents, const std::optional<BrokenFile>& broken);

}  // namespace tarvels::platform
