#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvels::platform {

// Runs work(i) once for each i in [0, n), on this thread and up to
// maxWorkers - 1 helpers, taking the indices in order; for pure steps of the
// start-up (parsing the drawings, synthesising the sounds) that write only
// their own slot, so the result is the same as one thread's. The exception
// of the lowest index that threw is rethrown here once every helper stopped.
template <class Work>
void forEachInParallel(std::size_t n, Work&& work, unsigned maxWorkers = 8) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t helpers = std::min<std::size_t>(std::min(maxWorkers, cores), n) - (n > 0 ? 1 : 0);
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::size_t failedAt = n;
  std::mutex failureLock;
  auto run = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < n;) {
      try {
        work(i);
      } catch (...) {
        std::lock_guard<std::mutex> hold(failureLock);
        if (i < failedAt) {
          failedAt = i;
          failure = std::current_exception();
        }
      }
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (std::size_t h = 0; h < helpers; ++h) threads.emplace_back(run);
  run();
  for (auto& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tarvels::platform
