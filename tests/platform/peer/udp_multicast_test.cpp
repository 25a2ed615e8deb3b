// Run only through in_netns.sh: inside a network namespace of its own whose one
// interface is loopback. Each test first checks that it is there.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/log.hpp"
#include "platform/peer/peer_group.hpp"
#include "platform/peer/udp_multicast.hpp"

namespace tarvels::platform {
namespace {

const std::string kGroup = "com/kestrelmoor/MollrakeExample";
const std::string kAddress = "239.0.0.255:30304";

// True when loopback is the only interface: a namespace made for the test.
bool aloneOnLoopback() {
  auto* names = if_nameindex();
  if (!names) return false;
  bool onlyLo = true;
  for (auto* n = names; n->if_index != 0; ++n) onlyLo = onlyLo && std::string(n->if_name) == "lo";
  if_freenameindex(names);
  return onlyLo;
}

struct Member {
  Member(PeerNetwork& net) : group(clock, net) {
    group.setNotices({
        [this](const std::string&, const std::string&, bool) { log.push_back("joined"); },
        [this](const std::string& a, const std::string&) { log.push_back("+" + a); },
        [this](const std::string& a, const std::string&) { log.push_back("-" + a); },
        [this](const std::string& action, const std::string&, const std::string&) { log.push_back(action); },
    });
  }
  Scheduler clock;
  PeerGroup group;
  std::vector<std::string> log;
  int count(const std::string& t) const { return static_cast<int>(std::count(log.begin(), log.end(), t)); }
};

class UdpMulticastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!aloneOnLoopback()) GTEST_SKIP() << "not inside a network namespace of its own: nothing is sent";
    previous = setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  void TearDown() override { setLogSink(previous); }
  // The virtual clocks in step with a little real time for the kernel.
  void advance(std::vector<Member*> ms, double millis) {
    for (double t = 0; t < millis; t += 10) {
      for (auto* m : ms) m->clock.advanceBy(10);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  UdpMulticastNetwork net{"127.0.0.1"};
  std::vector<std::string> lines;
  LogSink previous;
};

TEST_F(UdpMulticastTest, TwoMembersMeetAndAPostArrivesOnceNeverAtItsSender) {
  Member a(net), b(net);
  a.group.join(kGroup, kAddress);
  b.group.join(kGroup, kAddress);
  advance({&a, &b}, 1500);
  ASSERT_TRUE(a.group.joined()) << (lines.empty() ? "" : lines[0]);
  EXPECT_EQ(a.log, (std::vector<std::string>{"joined", "+" + b.group.ownAddress()}));
  EXPECT_EQ(b.log, (std::vector<std::string>{"joined", "+" + a.group.ownAddress()}));
  a.group.post("M134FIRE", a.group.ownAddress());
  advance({&a, &b}, 500);
  EXPECT_EQ(b.count("M134FIRE"), 1);
  EXPECT_EQ(a.count("M134FIRE"), 0);
  // A bye is seen at the next poll.
  b.group.leave();
  advance({&a, &b}, 20);
  EXPECT_EQ(a.log.back(), "-" + b.group.ownAddress());
}

TEST_F(UdpMulticastTest, UnicastToThePortIsNeverRead) {
  Member a(net), b(net);
  a.group.join(kGroup, kAddress);
  b.group.join(kGroup, kAddress);
  advance({&a, &b}, 1200);
  ASSERT_EQ(a.log.size(), 2u);
  // A well-formed post from b, sent to a's host by unicast.
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(30304);
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  const auto member = std::stoull(b.group.ownAddress(), nullptr, 16);
  auto bytes = encodeDatagram({PeerKind::Post, kGroup, member, 999, {}, "M134FIRE", "x"});
  ASSERT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(bytes.size()));
  ::close(fd);
  advance({&a, &b}, 200);
  EXPECT_EQ(a.count("M134FIRE"), 0);
}

TEST_F(UdpMulticastTest, AnOversizedDatagramIsDroppedAndLogged) {
  Member a(net);
  a.group.join(kGroup, kAddress);
  advance({&a}, 100);
  std::string err;
  auto raw = net.open(kAddress, a.clock, err);
  ASSERT_TRUE(raw) << err;
  std::vector<std::uint8_t> big(2000, 'x');
  ASSERT_TRUE(raw->send(big));
  advance({&a}, 100);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("(oversized)"), std::string::npos) << lines[0];
}

// Run in a namespace whose loopback has multicast but no route to it.
TEST_F(UdpMulticastTest, NoMulticastRouteGivesNoJoinAndOneLine) {
  UdpMulticastNetwork routed;  // the interface the routing table gives: none
  Member a(routed);
  a.group.join(kGroup, kAddress);
  advance({&a}, 3000);
  EXPECT_TRUE(a.log.empty());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cannot"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace tarvels::platform
