#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/log.hpp"
#include "platform/peer/memory_network.hpp"
#include "platform/peer/peer_group.hpp"

namespace tarvels::platform {
namespace {

const std::string kGroup = "com/kestrelmoor/MollrakeExample";
const std::string kAddress = "239.0.0.255:30304";

// One member on its own clock, with what it was told.
struct Member {
  explicit Member(PeerNetwork& net) : group(clock, net) {
    group.setNotices({
        [this](const std::string& own, const std::string&, bool renewed) {
          log.push_back(std::string(renewed ? "rejoined " : "joined ") + own);
        },
        [this](const std::string& a, const std::string&) { log.push_back("+" + a); },
        [this](const std::string& a, const std::string&) { log.push_back("-" + a); },
        [this](const std::string& action, const std::string& sender, const std::string&) {
          log.push_back(action + " from " + sender);
        },
    });
  }
  Scheduler clock;
  PeerGroup group;
  std::vector<std::string> log;
  std::string me() const { return group.ownAddress(); }
};

class PeerGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  void TearDown() override {
    // The members' byes go out as they go: not through a test's own drop rule.
    net.setDrop({});
    setLogSink(previous_);
  }
  // Every member's clock in step, one tick at a time.
  void advance(double ms) {
    const Micros end = members.front()->clock.now() + millisToMicros(ms);
    while (members.front()->clock.now() < end) {
      const Micros next = std::min(end, members.front()->clock.nextTick());
      for (auto& m : members) m->clock.advanceTo(next);
    }
  }
  Member& add() {
    members.push_back(std::make_unique<Member>(net));
    return *members.back();
  }
  // Two members that have met.
  std::pair<Member*, Member*> pair() {
    auto& a = add();
    auto& b = add();
    a.group.join(kGroup, kAddress);
    b.group.join(kGroup, kAddress);
    advance(1100);
    a.log.clear();
    b.log.clear();
    return {&a, &b};
  }
  std::vector<std::uint8_t> from(const Member& m, PeerKind kind, std::uint32_t seq, std::string action = "M134FIRE") {
    std::uint64_t id = std::stoull(m.me(), nullptr, 16);
    PeerDatagram d{kind, kGroup, id, seq, {}, kind == PeerKind::Post ? action : "", ""};
    return encodeDatagram(d);
  }

  MemoryNetwork net;
  std::vector<std::unique_ptr<Member>> members;
  std::vector<std::string> lines;
  LogSink previous_;
};

TEST_F(PeerGroupTest, TwoMembersMeetOnceAndEachPostArrivesOnceNeverAtItsSender) {
  auto& a = add();
  auto& b = add();
  a.group.join(kGroup, kAddress);
  EXPECT_TRUE(a.log.empty()) << "the join is told between frames, not inside the call";
  advance(500);
  b.group.join(kGroup, kAddress);
  advance(1100);
  EXPECT_EQ(a.log, (std::vector<std::string>{"joined " + a.me(), "+" + b.me()}));
  EXPECT_EQ(b.log, (std::vector<std::string>{"joined " + b.me(), "+" + a.me()}));
  EXPECT_NE(a.me(), b.me());

  a.log.clear();
  b.log.clear();
  a.group.post("M134FIRE", a.me());
  advance(5000);  // every copy and many hellos later
  EXPECT_EQ(b.log, (std::vector<std::string>{"M134FIRE from " + a.me()}));
  EXPECT_TRUE(a.log.empty());
}

TEST_F(PeerGroupTest, TheLastCopyAloneStillDelivers) {
  auto [a, b] = pair();
  int posts = 0;
  net.setDrop([&](std::span<const std::uint8_t> bytes) {
    auto p = parseDatagram(bytes);
    return p.datagram && p.datagram->kind == PeerKind::Post && ++posts <= 4;  // two copies, to both sockets
  });
  a->group.post("M134STOPFIRE", a->me());
  advance(30);
  EXPECT_TRUE(b->log.empty());
  advance(50);
  EXPECT_EQ(b->log, (std::vector<std::string>{"M134STOPFIRE from " + a->me()}));
}

TEST_F(PeerGroupTest, ANeighbourLeavesByByeAtOnceOrBySilenceAndOnlyThen) {
  struct Case {
    const char* name;
    bool bye;
    double heardLeftAfterMs;
  };
  for (const Case c : {Case{"bye", true, 20}, Case{"silence", false, 3400}}) {
    members.clear();
    auto [a, b] = pair();
    const auto gone = b->me();
    if (c.bye) {
      b->group.leave();
    } else {
      net.setDrop([&](std::span<const std::uint8_t> bytes) {
        auto p = parseDatagram(bytes);
        return p.datagram && PeerGroup::addressOf(p.datagram->member) == gone;
      });
    }
    advance(c.heardLeftAfterMs - 20);
    EXPECT_TRUE(a->log.empty()) << c.name;
    advance(100);
    EXPECT_EQ(a->log, (std::vector<std::string>{"-" + gone})) << c.name;
    advance(3000);  // late copies of the bye are no return
    EXPECT_EQ(a->log.size(), 1u) << c.name;
    net.setDrop({});
  }
}

TEST_F(PeerGroupTest, AMemberBackFromSilenceJoinsAgain) {
  auto [a, b] = pair();
  bool deaf = true;
  net.setDrop([&](std::span<const std::uint8_t>) { return deaf; });
  advance(4000);
  deaf = false;
  advance(1100);
  EXPECT_EQ(a->log, (std::vector<std::string>{"-" + b->me(), "+" + b->me()}));
}

TEST_F(PeerGroupTest, JoiningAgainKeepsTheMembershipAndWhatArrivesMeanwhile) {
  auto [a, b] = pair();
  const auto own = a->me();
  a->group.join(kGroup, kAddress);
  b->group.post("M134STOPFIRE", b->me());
  a->group.join(kGroup, kAddress);
  advance(100);
  EXPECT_EQ(a->me(), own);
  EXPECT_EQ(a->log, (std::vector<std::string>{"rejoined " + own, "M134STOPFIRE from " + b->me()}));
  EXPECT_EQ(a->group.neighborCount(), 1u);
  EXPECT_TRUE(b->log.empty()) << "b saw no leave and no second join";
}

TEST_F(PeerGroupTest, AMemberThatLeftHearsNothingAndIsToldNothing) {
  auto [a, b] = pair();
  b->group.join(kGroup, kAddress);  // a join asked for, then left before it is told
  b->group.leave();
  a->group.post("M134FIRE", a->me());
  advance(2000);
  EXPECT_TRUE(b->log.empty());
  EXPECT_FALSE(b->group.member());
  b->group.post("M134FIRE", "x");
  advance(100);
  EXPECT_EQ(a->log, (std::vector<std::string>{"-" + b->me()}));
}

TEST_F(PeerGroupTest, ADirectSendReachesOnlyItsRecipients) {
  auto& a = add();
  auto& b = add();
  auto& c = add();
  for (auto* m : {&a, &b, &c}) m->group.join(kGroup, kAddress);
  advance(1100);
  for (auto* m : {&a, &b, &c}) m->log.clear();
  a.group.sendTo({b.me()}, "LOCKC4", a.me());
  advance(100);
  EXPECT_EQ(b.log, (std::vector<std::string>{"LOCKC4 from " + a.me()}));
  EXPECT_TRUE(c.log.empty());
}

TEST_F(PeerGroupTest, NothingGoesOutBeforeTheJoinIsTold) {
  auto [a, b] = pair();
  auto& c = add();
  c.group.join(kGroup, kAddress);
  c.group.post("M134FIRE", "x");
  advance(100);
  EXPECT_EQ(a->log, (std::vector<std::string>{"+" + c.me()}));
}

TEST_F(PeerGroupTest, ARefusedJoinIsLoggedOnceAndNeverTold) {
  net.refuseJoins("no multicast route");
  auto& a = add();
  a.group.join(kGroup, kAddress);
  advance(3000);
  EXPECT_TRUE(a.log.empty());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no multicast route"), std::string::npos);
}

// A bare socket on the network plays a member that sends what it likes.
TEST_F(PeerGroupTest, BadDatagramsAreDroppedAndLoggedEscapedOnceASecondPerReason) {
  auto& a = add();
  a.group.join(kGroup, kAddress);
  a.group.setActions({"M134FIRE", "M134STOPFIRE"});
  advance(20);
  std::string err;
  auto bare = net.open(kAddress, a.clock, err);
  auto post = [](std::uint64_t member, std::uint32_t seq, std::string action) {
    return encodeDatagram({PeerKind::Post, kGroup, member, seq, {}, std::move(action), ""});
  };
  auto otherVersion = post(5, 50, "M134FIRE");
  otherVersion[4] = 2;
  auto foreign = encodeDatagram({PeerKind::Post, "other/group", 99, 1, {}, "M134FIRE", ""});
  const auto own = std::stoull(a.me(), nullptr, 16);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* logged;  // empty: dropped without a line
  };
  const Case cases[] = {
      {"malformed", {'T', 'V', 'P', 'G', 1, 4, 200, '\x1b', '%'}, "(malformed): TVPG%01%04%c8%1b%25"},
      {"oversized", std::vector<std::uint8_t>(600, 'x'), "(oversized)"},
      {"other version", otherVersion, "(other version)"},
      {"foreign group", foreign, "(foreign group): other/group"},
      {"unknown action", post(5, 52, "RM"), "(unknown action): RM"},
      {"own id", post(own, 900, "M134FIRE"), ""},
  };
  for (const auto& c : cases) {
    lines.clear();
    a.log.clear();
    bare->send(c.bytes);
    advance(20);
    EXPECT_TRUE(std::none_of(a.log.begin(), a.log.end(), [](const std::string& l) { return l.find(" from ") != std::string::npos; }))
        << c.name;
    if (*c.logged == 0) {
      EXPECT_TRUE(lines.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << c.name << ": " << lines[0];
    EXPECT_EQ(lines[0].find('\x1b'), std::string::npos);
    // The same reason again within the second: dropped without a line; after it, told with the count.
    bare->send(c.bytes);
    advance(20);
    EXPECT_EQ(lines.size(), 1u) << c.name;
    advance(1000);
    bare->send(c.bytes);
    advance(20);
    ASSERT_EQ(lines.size(), 2u) << c.name;
    EXPECT_NE(lines[1].find("and 1 more"), std::string::npos) << lines[1];
    advance(1000);
  }
}

TEST_F(PeerGroupTest, ARepeatedSequenceNumberIsDeliveredOnce) {
  auto [a, b] = pair();
  std::string err;
  auto bare = net.open(kAddress, b->clock, err);
  for (std::uint32_t seq : {100u, 100u, 99u, 101u, 99u, 30u, 101u})
    bare->send(from(*b, PeerKind::Post, seq, "M134FIRE" ));
  advance(20);
  // 30 is more than 64 behind the newest: too old to tell, so not delivered.
  EXPECT_EQ(a->log, std::vector<std::string>(3, "M134FIRE from "));
}

// A flood of junk waiting ahead of a neighbour's command does not hold it back.
TEST_F(PeerGroupTest, WhatWaitsIsReadInTheTickAFloodIncluded) {
  auto [a, b] = pair();
  std::string err;
  auto bare = net.open(kAddress, b->clock, err);
  for (std::uint32_t seq = 1000; seq < 1100; ++seq) bare->send(from(*b, PeerKind::Post, seq));
  advance(17);
  EXPECT_EQ(a->log.size(), 100u);
  a->log.clear();
  const std::vector<std::uint8_t> junk(40, 'j');
  for (int i = 0; i < 1000; ++i) bare->send(junk);
  bare->send(from(*b, PeerKind::Post, 2000));
  advance(17);
  EXPECT_EQ(a->log, std::vector<std::string>{"M134FIRE from "});
}

// What one forged datagram in a neighbour's id can cost it: the second until
// its next hello, and nothing of what it sends later.
TEST_F(PeerGroupTest, AForgedByeOrSequenceCostsANeighbourAtMostASecond) {
  auto [a, b] = pair();
  std::string err;
  auto bare = net.open(kAddress, b->clock, err);
  bare->send(from(*b, PeerKind::Bye, 5000));
  advance(17);
  EXPECT_EQ(a->log, std::vector<std::string>{"-" + b->me()});
  advance(1000);  // b's next hello
  EXPECT_EQ(a->log, (std::vector<std::string>{"-" + b->me(), "+" + b->me()}));
  a->log.clear();
  b->group.post("M134FIRE", "b");
  advance(100);
  EXPECT_EQ(a->log, std::vector<std::string>{"M134FIRE from b"});

  // A sequence far ahead of the member's own hides nothing it sends after it.
  a->log.clear();
  bare->send(from(*b, PeerKind::Post, 0xffffffffu));
  advance(17);
  b->group.post("M134STOPFIRE", "b");
  advance(100);
  EXPECT_EQ(a->log, (std::vector<std::string>{"M134FIRE from ", "M134STOPFIRE from b"}));
}

// A bye is believed only when it follows what its member sent, and a member
// heard again after a bye, by anything newer than the bye, is back at once:
// a forged bye in a neighbour's id, even at its very next sequence, costs it
// at most that one sequence.
TEST_F(PeerGroupTest, AForgedByeMissesNothingItsMemberSendsLater) {
  auto [a, b] = pair();
  std::string err;
  auto bare = net.open(kAddress, b->clock, err);
  b->group.post("M134FIRE", "b");
  advance(100);
  // What the group has seen of b, as any host on the network can see it.
  std::uint32_t latest = 0;
  std::vector<std::vector<std::uint8_t>> heard;
  bare->receive(heard, SIZE_MAX);
  for (const auto& bytes : heard)
    if (auto p = parseDatagram(bytes).datagram; p && PeerGroup::addressOf(p->member) == b->me())
      latest = std::max(latest, p->sequence);
  ASSERT_GT(latest, 1u);
  a->log.clear();

  bare->send(from(*b, PeerKind::Bye, 1));  // older than what b sent: no bye of b's
  advance(17);
  EXPECT_EQ(a->log, std::vector<std::string>{});
  EXPECT_EQ(a->group.neighborCount(), 1u);

  bare->send(from(*b, PeerKind::Bye, latest + 1));
  advance(17);
  EXPECT_EQ(a->log, std::vector<std::string>{"-" + b->me()});
  b->group.post("M134FIRE", "b");  // at the forged bye's own sequence: taken for a late copy
  advance(100);
  b->group.post("M134STOPFIRE", "b");
  advance(100);  // well before b's next hello
  EXPECT_EQ(a->log, (std::vector<std::string>{"-" + b->me(), "+" + b->me(), "M134STOPFIRE from b"}));
}

// A newcomer takes only a neighbour's messages: whoever hears its hello greets
// it at once, so what they post it next is not lost before their own hello.
TEST_F(PeerGroupTest, ANewcomerIsGreetedBeforeItIsPosted) {
  auto& a = add();
  a.group.join(kGroup, kAddress);
  advance(100);
  auto& b = add();
  b.group.join(kGroup, kAddress);
  advance(34);
  ASSERT_EQ(a.group.neighborCount(), 1u);
  a.group.post("M134FIRE", "a");
  advance(100);
  EXPECT_EQ(b.group.neighborCount(), 1u);
  EXPECT_NE(std::find(b.log.begin(), b.log.end(), "M134FIRE from a"), b.log.end());
}

// Forged member ids cost a bounded table: only a hello makes a neighbour.
TEST_F(PeerGroupTest, OnlyAHelloMakesANeighbourAndOnlySoMany) {
  auto [a, b] = pair();
  std::string err;
  auto bare = net.open(kAddress, b->clock, err);
  bare->send(encodeDatagram({PeerKind::Post, kGroup, 7, 1, {}, "M134FIRE", ""}));
  advance(17);
  EXPECT_TRUE(a->log.empty());
  EXPECT_EQ(a->group.neighborCount(), 1u);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("(unknown member): 0000000000000007"), std::string::npos) << lines.back();
  for (std::uint64_t id = 100; id < 100 + 2 * PeerGroup::kMaxNeighbors; ++id)
    bare->send(encodeDatagram({PeerKind::Hello, kGroup, id, 1, {}, {}, {}}));
  advance(17);
  EXPECT_EQ(a->group.neighborCount(), PeerGroup::kMaxNeighbors);
  EXPECT_EQ(static_cast<std::size_t>(std::count_if(a->log.begin(), a->log.end(), [](const std::string& l) { return l[0] == '+'; })),
            PeerGroup::kMaxNeighbors - 1);
  // The real neighbour is still heard.
  a->log.clear();
  b->group.post("M134FIRE", "b");
  advance(100);
  EXPECT_EQ(a->log, std::vector<std::string>{"M134FIRE from b"});
}

}  // namespace
}  // namespace tarvels::platform
