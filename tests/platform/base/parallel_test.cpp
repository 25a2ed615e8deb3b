/*
 * Checks that forEachInParallel calls the body once per index, including for zero indices, and
 * finishes them all before rethrowing a failure.
 */
#include "platform/base/parallel.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tarvels::platform {
namespace {

TEST(ForEachInParallel, EachIndexRunsOnceAndTheLowestFailureIsTheOneRethrown) {
  for (std::size_t n : {0u, 1u, 3u, 200u}) {
    std::vector<int> runs(n, 0);
    // Each index writes its own element, so the calls need no lock.
    forEachInParallel(n, [&](std::size_t i) { ++runs[i]; });
    EXPECT_EQ(runs, std::vector<int>(n, 1)) << n << " indices";
  }
  // Repeated because thread timing varies: 7 must win over 40 and 63 whichever throws first.
  for (int round = 0; round < 20; ++round) {
    std::vector<int> runs(64, 0);
    try {
      forEachInParallel(runs.size(), [&](std::size_t i) {
        ++runs[i];
        if (i == 7 || i == 40 || i == 63) throw std::runtime_error(std::to_string(i));
      });
      FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "7");
    }
    EXPECT_EQ(runs, std::vector<int>(64, 1)) << "a failure stops no other index";
  }
}

}  // namespace
}  // namespace tarvels::platform
