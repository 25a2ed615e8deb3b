// One tick's poll of a joined member with the most datagrams it reads at once
// waiting: 64 posts of 8 neighbours, each parsed, checked and delivered.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/log.hpp"
#include "platform/peer/memory_network.hpp"
#include "platform/peer/peer_group.hpp"

using namespace tarvels::platform;

namespace {
const std::string kGroup = "com/kestrelmoor/MollrakeExample";
const std::string kAddress = "239.0.0.255:30304";

void BM_Poll64Datagrams(benchmark::State& state) {
  // Silences the log so that writing it does not count in the measured time.
  setLogSink([](const std::string&) {});
  MemoryNetwork net;
  Scheduler clock;
  PeerGroup group(clock, net);
  group.setActions({"M134FIRE", "M134STOPFIRE"});
  int delivered = 0;
  group.setNotices({{}, {}, {}, [&](const std::string&, const std::string&, const std::string&) { ++delivered; }});
  group.join(kGroup, kAddress);
  std::string err;
  // A second, plain endpoint on the same address, which plays all the neighbours by sending
  // encoded datagrams itself.
  auto bare = net.open(kAddress, clock, err);
  clock.advanceFrames(1);
  std::uint32_t seq = 1;
  for (auto _ : state) {
    state.PauseTiming();
    // Eight rounds of eight neighbours: with seq at 1, i = 19 is neighbour 4 sending number 3.
    for (int i = 0; i < 64; ++i)
      bare->send(encodeDatagram({PeerKind::Post, kGroup, 1 + static_cast<std::uint64_t>(i % 8), seq + i / 8, {},
                                 i % 2 ? "M134FIRE" : "M134STOPFIRE", "00000000000000aa"}));
    // Each neighbour used eight numbers, so the next batch continues without repeating one.
    seq += 8;
    state.ResumeTiming();
    group.poll();
  }
  // Without this, a poll that turned every datagram away would pass for a fast one.
  if (delivered == 0) state.SkipWithError("nothing delivered");
  state.counters["delivered"] = delivered;
  setLogSink({});
}
BENCHMARK(BM_Poll64Datagrams)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
