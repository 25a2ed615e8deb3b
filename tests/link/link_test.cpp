#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/app_document.hpp"
#include "link/mollrake_example.hpp"
#include "platform/harness/harness.hpp"
#include "platform/peer/memory_network.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/core/weapon_document.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/special/c4_all.hpp"
#include "weapons/special/m134_all.hpp"

namespace tarvels::link {
namespace {

using weapons::LinkCommand;
const std::string kAddress = Mollrake::kDefaultMulticastIP;

// The rows of the two screens that take linked commands (registered by the app).
const weapons::WeaponRow& m134() { return *weapons::weaponRow(weapons::M134All::kClassName); }
const weapons::WeaponRow& c4() { return *weapons::weaponRow(weapons::C4All::kClassName); }

// A clip that takes linked commands: it keeps what it was given and posts
// through its document as a real one does.
class LinkedClip : public weapons::WeaponClip {
 public:
  explicit LinkedClip(platform::Runtime& rt) : WeaponClip(rt, symbol(rt)) {}
  void setUp() override {}
  void runCleanup() override {}
  void receiveLinkCommand(LinkCommand c) override { got.emplace_back(weapons::linkCommandText(c)); }
  void receiveLinkCommandFrom(LinkCommand c, const weapons::LinkOrigin& from) override {
    origins.push_back(from);
    receiveLinkCommand(c);
  }
  std::vector<weapons::LinkOrigin> origins;
  void press(LinkCommand c) {
    if (auto* d = document()) d->postLinkCommand(c);
  }
  std::vector<std::string> got;

 private:
  static std::string symbol(platform::Runtime& rt) {
    if (!rt.symbols.has("test_LinkedClip")) {
      platform::SymbolDef s;
      s.name = "test_LinkedClip";
      s.frames.resize(1);
      rt.symbols.add(s);
    }
    return "test_LinkedClip";
  }
};

// One device: an app on its own clock, joined to the shared in-memory network.
struct Device {
  explicit Device(std::shared_ptr<platform::PeerNetwork> net)
      : h(platform::HarnessOptions{.peerNetwork = std::move(net)}), app(std::make_unique<app::App>(h.services())) {
    h.advance(3000);  // past the splash
    link()->setObserver([this](std::string_view kind, const std::string& d) {
      lines.push_back(std::string(kind) + (kind == "send" || kind == "receive" ? " " + d.substr(0, d.find(' ')) : ""));
    });
  }
  std::shared_ptr<MollrakeExample> link() { return app->document().linkController<MollrakeExample>(); }
  // A clip on the document, pointed at as the screen's frame does.
  std::shared_ptr<LinkedClip> screen(const weapons::WeaponRow& row) {
    clip = std::make_shared<LinkedClip>(h.runtime());
    app->document().addChild(clip);
    link()->pointAt(clip, row);
    return clip;
  }
  int count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }

  platform::Harness h;
  std::unique_ptr<app::App> app;
  std::shared_ptr<LinkedClip> clip;
  std::vector<std::string> lines;
};

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a = std::make_unique<Device>(net);
    b = std::make_unique<Device>(net);
    // The log is one sink for the process: this test reads it here.
    previous = platform::setLogSink([this](const std::string& l) { log.push_back(l); });
  }
  void TearDown() override { platform::setLogSink(previous); }
  void advance(double ms) {
    for (double t = 0; t < ms; t += 5) {
      a->h.advance(5);
      b->h.advance(5);
    }
  }
  // Both linked and met.
  void linked() {
    a->link()->init();
    b->link()->init();
    advance(1100);
    ASSERT_TRUE(a->link()->mollrakeConnected);
    ASSERT_TRUE(b->link()->mollrakeConnected);
  }
  bool logged(const std::string& t) const {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(t) != std::string::npos; });
  }

  std::shared_ptr<platform::MemoryNetwork> net = std::make_shared<platform::MemoryNetwork>();
  std::unique_ptr<Device> a, b;
  std::vector<std::string> log;
  platform::LogSink previous;
};

TEST_F(LinkTest, ACommandGoesOnlyToTheClipWhoseScreenTakesIt) {
  const weapons::WeaponRow takesNothing{.clipSlot = "stage_Pistol"};
  struct Case {
    const weapons::WeaponRow& screen;
    LinkCommand sent;
    std::vector<std::string> got;
    bool notApplicable;
  };
  const Case cases[] = {
      {m134(), LinkCommand::M134Fire, {"M134FIRE"}, false},
      {m134(), LinkCommand::LockC4, {}, true},
      {c4(), LinkCommand::ExplodeC4, {"EXPLODEC4"}, false},
      {c4(), LinkCommand::M134Fire, {}, true},
      {takesNothing, LinkCommand::M134Fire, {}, false},
  };
  linked();
  auto sender = a->screen(m134());
  for (const auto& c : cases) {
    auto clip = b->screen(c.screen);
    log.clear();
    sender->press(c.sent);
    advance(200);
    EXPECT_EQ(clip->got, c.got) << c.screen.clipSlot << " " << weapons::linkCommandText(c.sent);
    EXPECT_EQ(logged("Not Applicable"), c.notApplicable) << c.screen.clipSlot;
    EXPECT_TRUE(logged(std::string("msg is being sent ") + std::string(weapons::linkCommandText(c.sent))));
    EXPECT_TRUE(sender->got.empty()) << "a device's own command never comes back to it";
  }
}

TEST_F(LinkTest, NothingIsSentOrTakenBeforeTheJoinIsTold) {
  auto sender = a->screen(m134());
  auto clip = b->screen(m134());
  sender->press(LinkCommand::M134Fire);  // not initialised
  a->link()->init();
  b->link()->init();
  sender->press(LinkCommand::M134Fire);  // asked, not yet told
  advance(1100);
  EXPECT_TRUE(clip->got.empty());
  EXPECT_FALSE(logged("msg is being sent"));
  EXPECT_EQ(a->count("send M134FIRE"), 0);
}

// The screens ask for the group at every application of the option while it
// is on (at build and 0.2 s later, at each option tap): one membership serves,
// so a peer's command in between is carried out once and the peer sees no leave.
TEST_F(LinkTest, JoinOnce) {
  linked();
  auto sender = a->screen(m134());
  auto clip = b->screen(m134());
  const auto own = b->link()->messenger()->peerID;
  sender->press(LinkCommand::M134Fire);
  for (int i = 0; i < 3; ++i) {
    b->link()->connectLocally();
    advance(20);
  }
  sender->press(LinkCommand::M134StopFire);
  b->link()->connectLocally();
  advance(200);
  EXPECT_EQ(clip->got, (std::vector<std::string>{"M134FIRE", "M134STOPFIRE"}));
  EXPECT_TRUE(b->link()->mollrakeConnected);
  EXPECT_EQ(b->link()->messenger()->peerID, own);
  EXPECT_EQ(b->link()->messenger()->neighbors.size(), 1u);
  EXPECT_EQ(b->count("connect"), 5);
  EXPECT_EQ(a->count("neighbor-"), 0);
}

// The screen's option: off before the link was ever set up changes nothing;
// the first on sets it up, each later on asks the same messenger again.
TEST_F(LinkTest, TheOptionSetsTheLinkUpOnceAndAsksAgainAfter) {
  auto& l = *b->link();
  l.applyOption(false);
  EXPECT_FALSE(l.mollrakeInit);
  EXPECT_EQ(l.messenger(), nullptr);
  a->link()->init();
  l.applyOption(true);
  auto* messenger = l.messenger();
  ASSERT_NE(messenger, nullptr);
  advance(1100);
  EXPECT_TRUE(l.mollrakeConnected);
  l.applyOption(false);
  EXPECT_FALSE(l.mollrakeConnected);
  EXPECT_TRUE(l.mollrakeInit);
  l.applyOption(true);
  advance(1100);
  EXPECT_TRUE(l.mollrakeConnected);
  EXPECT_EQ(l.messenger(), messenger);
}

TEST_F(LinkTest, OffMeansOff) {
  linked();
  auto sender = a->screen(m134());
  auto clip = b->screen(m134());
  // The option off: B leaves the group at once and reads nothing.
  b->link()->pause();
  advance(50);
  EXPECT_EQ(a->count("neighbor-"), 1);
  sender->press(LinkCommand::M134Fire);
  advance(3000);
  EXPECT_TRUE(clip->got.empty());
  EXPECT_EQ(b->count("receive M134FIRE"), 0);
  // Its own command goes nowhere either.
  clip->press(LinkCommand::M134SafetyOn);
  advance(200);
  EXPECT_TRUE(sender->got.empty());

  // Asked again and paused before the join is told: the late join is not honoured.
  b->link()->connectLocally();
  b->link()->pause();
  advance(1500);
  EXPECT_FALSE(b->link()->mollrakeConnected);
  sender->press(LinkCommand::M134Fire);
  advance(200);
  EXPECT_TRUE(clip->got.empty());

  // On again: commands flow after the new join.
  b->link()->connectLocally();
  advance(1100);
  sender->press(LinkCommand::M134Fire);
  advance(200);
  EXPECT_EQ(clip->got, (std::vector<std::string>{"M134FIRE"}));
}

TEST_F(LinkTest, ANeighbourIsToldJoinedOnceUntilItLeaves) {
  linked();
  advance(10000);  // ten hellos each way
  EXPECT_EQ(a->count("neighbor+"), 1);
  EXPECT_EQ(a->link()->messenger()->neighbors.size(), 1u);
  b->link()->pause();
  advance(100);
  b->link()->connectLocally();
  advance(1100);
  EXPECT_EQ(a->count("neighbor-"), 1);
  EXPECT_EQ(a->count("neighbor+"), 2);
  EXPECT_EQ(a->link()->messenger()->neighbors.size(), 1u);
}

// The screen left: the link lets go of the clip, which may go at once; a
// command after that acts on nothing and the device no longer takes part.
TEST_F(LinkTest, TheClipIsHeldWeaklyAndLetGoAtEveryLeave) {
  linked();
  auto sender = a->screen(m134());
  std::weak_ptr<LinkedClip> gone = b->screen(m134());
  b->clip->removeFromParent();
  b->clip.reset();
  EXPECT_TRUE(gone.expired()) << "the link kept the clip alive";
  sender->press(LinkCommand::M134Fire);
  advance(200);  // a command for a clip that went does nothing

  auto clip = b->screen(c4());
  b->app->document().leaveWeaponScreen({});
  EXPECT_TRUE(b->link()->stageWeapon.expired());
  EXPECT_EQ(b->link()->stageWeaponString, "null");
  EXPECT_FALSE(b->link()->mollrakeConnected);
  sender->press(LinkCommand::ExplodeC4);
  advance(200);
  EXPECT_TRUE(clip->got.empty());
}

// A bare member on the network sends what no app would.
TEST_F(LinkTest, BadDatagramsFromAMemberAreDroppedAndNothingActs) {
  linked();
  auto clip = b->screen(m134());
  std::string err;
  auto bare = net->open(kAddress, b->h.runtime().clock, err);
  ASSERT_TRUE(bare);
  const std::string group = MollrakeExample::kGroupID;
  auto post = [&](std::uint32_t seq, std::string action) {
    return platform::encodeDatagram({platform::PeerKind::Post, group, 77, seq, {}, std::move(action), "x"});
  };
  auto version2 = post(1, "M134FIRE");
  version2[4] = 2;
  auto trailing = post(2, "M134FIRE");
  trailing.push_back(0);
  const std::vector<std::vector<std::uint8_t>> bad = {
      post(3, "FORMAT C:"), version2, trailing, std::vector<std::uint8_t>(513, 0),
      platform::encodeDatagram({platform::PeerKind::Post, "other", 77, 4, {}, "M134FIRE", "x"})};
  // A member: it says hello before it posts.
  bare->send(platform::encodeDatagram({platform::PeerKind::Hello, group, 77, 1, {}, {}, {}}));
  for (const auto& d : bad) bare->send(d);
  advance(100);
  EXPECT_TRUE(clip->got.empty());
  EXPECT_EQ(b->count("drop"), 5);
  for (const char* why : {"(unknown action): FORMAT C:", "(other version)", "(malformed)", "(oversized)", "(foreign group)"})
    EXPECT_TRUE(logged(why)) << why;
  // The same member's good post still acts, once for its three copies.
  for (int i = 0; i < 3; ++i) bare->send(post(5, "M134FIRE"));
  advance(100);
  EXPECT_EQ(clip->got, (std::vector<std::string>{"M134FIRE"}));
  // The clip is told the member it came from beside the free sender text.
  ASSERT_EQ(clip->origins.size(), 1u);
  EXPECT_EQ(clip->origins[0].sender, "x");
  EXPECT_EQ(clip->origins[0].member, platform::PeerGroup::addressOf(77));
}

// Members made up as fast as a sender likes cost a line a second, not a line each.
TEST_F(LinkTest, ComingAndGoingMembersAreLoggedOnceASecond) {
  linked();
  std::string err;
  auto bare = net->open(kAddress, b->h.runtime().clock, err);
  ASSERT_TRUE(bare);
  auto joinedLines = [&] {
    return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Neighbor Connected", 0) == 0; });
  };
  log.clear();
  for (std::uint64_t id = 1000; id < 1200; ++id)
    bare->send(platform::encodeDatagram({platform::PeerKind::Hello, MollrakeExample::kGroupID, id, 1, {}, {}, {}}));
  advance(100);
  EXPECT_EQ(joinedLines(), 2);  // one from each of the two devices
  advance(1000);
  bare->send(platform::encodeDatagram({platform::PeerKind::Hello, MollrakeExample::kGroupID, 5000, 1, {}, {}, {}}));
  advance(100);
  ASSERT_EQ(joinedLines(), 4);
  EXPECT_NE(std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.find("(and 199 more since the last)") != std::string::npos; }),
            log.end());
}

// Below 14 neighbours a command goes to each of them, from 14 on to the group.
TEST_F(LinkTest, FourteenNeighboursTakeAGroupPost) {
  linked();
  auto sender = a->screen(m134());
  const std::string group = MollrakeExample::kGroupID;
  std::vector<std::unique_ptr<platform::PeerSocket>> bare;
  std::string err;
  for (std::uint64_t id = 100; id < 112; ++id) {  // with B: 13 neighbours
    bare.push_back(net->open(kAddress, a->h.runtime().clock, err));
    bare.back()->send(platform::encodeDatagram({platform::PeerKind::Hello, group, id, 1, {}, {}, {}}));
  }
  auto sentKinds = [&] {
    advance(100);
    std::vector<std::vector<std::uint8_t>> in;
    bare.front()->receive(in, 1000);
    std::vector<platform::PeerKind> kinds;
    for (auto& d : in)
      if (auto p = platform::parseDatagram(d); p.datagram && p.datagram->kind >= platform::PeerKind::Direct)
        kinds.push_back(p.datagram->kind);
    return kinds;
  };
  sentKinds();
  ASSERT_EQ(a->link()->messenger()->neighbors.size(), 13u);
  sender->press(LinkCommand::M134Fire);
  EXPECT_EQ(sentKinds(), std::vector<platform::PeerKind>(3, platform::PeerKind::Direct));
  bare.push_back(net->open(kAddress, a->h.runtime().clock, err));
  bare.back()->send(platform::encodeDatagram({platform::PeerKind::Hello, group, 200, 1, {}, {}, {}}));
  sentKinds();
  ASSERT_EQ(a->link()->messenger()->neighbors.size(), 14u);
  sender->press(LinkCommand::M134StopFire);
  EXPECT_EQ(sentKinds(), std::vector<platform::PeerKind>(3, platform::PeerKind::Post));
}

}  // namespace
}  // namespace tarvels::link
