/*
 * Passes store writes from the calling thread to one worker thread and brings the results back on
 * request. A job enters queue_, is taken by run(), which does the disk work with the lock
 * released, and lands in finished_, from where deliver() runs its callback on the calling thread.
 * One mutex guards both queues and the two flags, and one condition variable wakes the worker as
 * well as wait(). undelivered_ is outside that lock, so write(), deliver() and pending() must be
 * called from one thread.
 */
#include "store_writer.hpp"

#include "atomic_file.hpp"

namespace tarvels::platform {

StoreWriter::Result writeWithBrokenFileAside(const std::filesystem::path& folder, const std::string& fileName,
                                             std::string_view contents, const std::optional<BrokenFile>& broken) {
  StoreWriter::Result r;
  if (broken) {
    std::filesystem::path moved;
    std::string error;
    switch (moveAsideAgain(*broken, &moved, &error)) {
      case AsideResult::Gone:
        r.brokenGone = true;
        break;
      case AsideResult::Moved:
        r.movedAside = moved;
        break;
      case AsideResult::Failed:
        r.error = broken->path.string() + " failed to load and still cannot be moved aside (" + error + ")";
        return r;
    }
  }
  r.ok = writeFileAtomically(folder, fileName, contents, &r.error);
  return r;
}

StoreWriter::StoreWriter() : thread_([this] { run(); }) {}

StoreWriter::~StoreWriter() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void StoreWriter::write(std::filesystem::path folder, std::string fileName, std::string contents, Done done,
                        std::optional<BrokenFile> broken) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.push_back({std::move(folder), std::move(fileName), std::move(contents), std::move(done), std::move(broken), {}});
  }
  ++undelivered_;
  changed_.notify_all();
}

void StoreWriter::run() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything written
    Job job = std::move(queue_.front());
    queue_.pop_front();
    // Raised before the lock is released: the queue may now be empty with a job still in hand, and
    // wait() must not take that for finished.
    writing_ = true;
    hold.unlock();
    job.result = writeWithBrokenFileAside(job.folder, job.fileName, job.contents, job.broken);
    job.contents.clear();
    hold.lock();
    writing_ = false;
    finished_.push_back(std::move(job));
    changed_.notify_all();
  }
}

std::size_t StoreWriter::deliver() {
  std::deque<Job> done;
  {
    std::lock_guard<std::mutex> hold(lock_);
    done.swap(finished_);
  }
  undelivered_ -= done.size();
  // A report may give a new write or deliver again: it is not under the lock.
  for (auto& job : done)
    if (job.done) job.done(job.result);
  return done.size();
}

void StoreWriter::wait() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return queue_.empty() && !writing_; });
}

void StoreWriter::settle() {
  wait();
  deliver();
}

std::size_t StoreWriter::pending() const { return undelivered_; }

}  // namespace tarvels::platform
