// hostile_peer MODE SECONDS [RATE]: a third host on the group that does what one
// sender on a local network can, for the pair test beside it. It waits until
// it has heard two members say hello (20 s at most), then:
//   flood  for SECONDS, RATE datagrams a second (50 000): junk, and posts of another group;
//   bye    one bye in each member's id;
//   jam    one post at sequence 0xffffffff in each member's id;
//   fire   three seconds on, says hello, posts M134FIRE signed "nobody" three times, then falls silent.
// Run only inside a network namespace of its own (tests/platform/peer/in_netns.sh).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/clock.hpp"
#include "platform/peer/peer_wire.hpp"
#include "platform/peer/udp_multicast.hpp"

using namespace tarvels::platform;
using Clock = std::chrono::steady_clock;

namespace {
constexpr const char* kGroup = "com/kestrelmoor/MollrakeExample";

void hear(PeerSocket& s, std::set<std::uint64_t>& members) {
  std::vector<std::vector<std::uint8_t>> in;
  s.receive(in, 4096);
  for (const auto& d : in)
    if (auto p = parseDatagram(d).datagram; p && p->kind == PeerKind::Hello && p->group == kGroup)
      members.insert(p->member);
}
PeerDatagram datagram(PeerKind kind, std::string group, std::uint64_t member, std::uint32_t sequence,
                      std::string action = {}, std::string sender = {}) {
  PeerDatagram d;
  d.kind = kind;
  d.group = std::move(group);
  d.member = member;
  d.sequence = sequence;
  d.action = std::move(action);
  d.sender = std::move(sender);
  return d;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: hostile_peer flood|bye|jam|fire SECONDS [RATE]\n");
    return 2;
  }
  const std::string mode = argv[1];
  const double seconds = std::atof(argv[2]);
  const int perTenMs = argc == 4 ? std::max(1, std::atoi(argv[3]) / 100) : 500;
  Scheduler clock;
  UdpMulticastNetwork net("127.0.0.1");
  std::string error;
  auto socket = net.open("239.0.0.255:30304", clock, error);
  if (!socket) {
    std::fprintf(stderr, "hostile_peer: %s\n", error.c_str());
    return 1;
  }
  std::set<std::uint64_t> members;
  for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && members.size() < 2;) {
    hear(*socket, members);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::printf("hostile_peer: %s, %zu members heard\n", mode.c_str(), members.size());
  if (members.size() < 2) return 1;
  auto send = [&](const PeerDatagram& d) { socket->send(encodeDatagram(d)); };
  const std::uint64_t own = 0x0badc0ffee0ddf00ULL;
  std::mt19937 random(7);
  std::size_t sent = 0;
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  if (mode == "fire") {
    // Late enough that the members have readied their guns.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    send(datagram(PeerKind::Hello, kGroup, own, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (std::uint32_t i = 0; i < 3; ++i)
      send(datagram(PeerKind::Post, kGroup, own, 2 + i, "M134FIRE", "nobody"));
    std::printf("hostile_peer: FIRE sent, now silent\n");
    return 0;
  }
  while (Clock::now() < until) {
    if (mode == "flood") {
      // A hundredth of the rate every 10 ms: bytes of no format, and posts of another group.
      for (int i = 0; i < perTenMs; ++i, ++sent) {
        if (i % 2) {
          std::vector<std::uint8_t> junk(1 + random() % 200);
          for (auto& b : junk) b = static_cast<std::uint8_t>(random());
          socket->send(junk);
        } else {
          send(datagram(PeerKind::Post, "another/group", random(), 1, "M134FIRE", "flood"));
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else {
      for (auto m : members) {
        if (mode == "bye")
          send(datagram(PeerKind::Bye, kGroup, m, 1));
        else
          send(datagram(PeerKind::Post, kGroup, m, 0xffffffffu, "M134STOPFIRE", "jam"));
        ++sent;
      }
      break;
    }
  }
  std::printf("hostile_peer: %zu datagrams sent\n", sent);
  return 0;
}
