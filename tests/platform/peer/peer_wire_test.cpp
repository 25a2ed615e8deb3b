/*
 * Checks the peer datagram format from both sides: what encodeDatagram writes must come back from
 * parseDatagram field for field, and a datagram that breaks the format must make the encoder throw
 * or the parser name a PeerFault. post() supplies one valid datagram, which the tests spoil either
 * as a struct, before encoding, or as bytes, after it. The last test holds the seed files on disk
 * to the same round trip.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/peer/peer_wire.hpp"

namespace tarvels::platform {
namespace {

// The group is 31 bytes long, and the byte edits further down count on it: changing its length
// moves the fields behind it.
PeerDatagram post() { return {PeerKind::Post, "com/kestrelmoor/MollrakeExample", 0x0123456789abcdefULL, 7, {}, "M134FIRE", "0123456789abcdef"}; }

TEST(PeerWire, EveryKindComesBackAsSent) {
  PeerDatagram direct = post();
  direct.kind = PeerKind::Direct;
  // The longest lists and texts that pass: 13 recipients and 64 bytes. The encoder test below
  // refuses 14 and 65, so both limits are pinned from either side.
  direct.recipients = std::vector<std::uint64_t>(13, 0xfeedfacecafebeefULL);
  direct.action = std::string(64, 'A');
  direct.sender = std::string(64, 'z');
  const PeerDatagram cases[] = {
      {PeerKind::Hello, "g", 1, 1, {}, {}, {}},
      {PeerKind::Bye, "g", ~0ULL, 0xffffffffu, {}, {}, {}},
      post(),
      direct,
  };
  for (const auto& d : cases) {
    auto bytes = encodeDatagram(d);
    EXPECT_LE(bytes.size(), kPeerDatagramMax);
    auto back = parseDatagram(bytes);
    ASSERT_TRUE(back.datagram) << faultName(back.fault);
    EXPECT_EQ(*back.datagram, d);
  }
}

TEST(PeerWire, TheEncoderRefusesWhatTheParserWould) {
  auto tooLong = post();
  tooLong.action = std::string(65, 'A');
  auto control = post();
  control.sender = "a\nb";
  auto helloWithText = PeerDatagram{PeerKind::Hello, "g", 1, 1, {}, "M134FIRE", {}};
  auto directToNobody = post();
  // Only the kind changes, so the recipient list stays empty: a Direct needs at least one
  // recipient, a Post must have none.
  directToNobody.kind = PeerKind::Direct;
  auto postWithRecipient = post();
  postWithRecipient.recipients = {1};
  auto tooMany = post();
  tooMany.kind = PeerKind::Direct;
  tooMany.recipients = std::vector<std::uint64_t>(14, 1);
  auto noGroup = post();
  noGroup.group.clear();
  auto noAction = post();
  noAction.action.clear();
  for (const auto& d : {tooLong, control, helloWithText, directToNobody, postWithRecipient, tooMany, noGroup, noAction})
    EXPECT_THROW(encodeDatagram(d), std::invalid_argument);
}

TEST(PeerWire, BadBytesAreRefusedWithTheirReason) {
  const auto good = encodeDatagram(post());
  // Edits a fresh copy of the good bytes, so no case inherits the damage of another.
  auto with = [&](auto edit) {
    auto b = good;
    edit(b);
    return b;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    PeerFault fault;
  };
  // The 513 bytes of 'x' lack the magic too, yet must give Oversized: size is judged before
  // content. The last case edits byte 6 + 1 + 31 + 12 = 50, past the group's length byte and text,
  // the 8-byte member and the 4-byte sequence, where the recipient count stands.
  const Case cases[] = {
      {"empty", {}, PeerFault::Malformed},
      {"truncated in the magic", {'T', 'V'}, PeerFault::Malformed},
      {"truncated in a text", with([](auto& b) { b.erase(b.end() - 3, b.end()); }), PeerFault::Malformed},
      {"truncated by one", with([](auto& b) { b.pop_back(); }), PeerFault::Malformed},
      {"a trailing byte", with([](auto& b) { b.push_back(0); }), PeerFault::Malformed},
      {"513 bytes", std::vector<std::uint8_t>(513, 'x'), PeerFault::Oversized},
      {"bad magic", with([](auto& b) { b[0] = 'X'; }), PeerFault::Malformed},
      {"version 2", with([](auto& b) { b[4] = 2; }), PeerFault::OtherVersion},
      {"version 0", with([](auto& b) { b[4] = 0; }), PeerFault::OtherVersion},
      {"kind 5", with([](auto& b) { b[5] = 5; }), PeerFault::Malformed},
      {"kind 0", with([](auto& b) { b[5] = 0; }), PeerFault::Malformed},
      {"group length past the end", with([](auto& b) { b[6] = 200; }), PeerFault::Malformed},
      {"a text of 65", with([](auto& b) { b[6] = 65; }), PeerFault::Malformed},
      {"a control byte in a text", with([](auto& b) { b[7] = '\n'; }), PeerFault::Malformed},
      {"a recipient on a post", with([](auto& b) { b[6 + 1 + 31 + 12] = 1; }), PeerFault::Malformed},
  };
  for (const auto& c : cases) {
    auto r = parseDatagram(c.bytes);
    EXPECT_FALSE(r.datagram) << c.name;
    EXPECT_EQ(r.fault, c.fault) << c.name << ": " << faultName(r.fault);
  }
}

// The fuzz target's seeds are datagrams as the encoder writes them today.
TEST(PeerWire, TheFuzzSeedsAreWhatTheEncoderWrites) {
  const std::filesystem::path dir = std::filesystem::path(TARVELS_ASSET_DIR) / "../tests/fuzz/seeds/peer";
  int seeds = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(f.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto p = parseDatagram(bytes);
    ASSERT_TRUE(p.datagram) << f.path() << ": " << faultName(p.fault);
    // Parsing is not enough: a seed must also be written back byte for byte, so a change in the
    // encoder's output calls for new seeds.
    EXPECT_EQ(encodeDatagram(*p.datagram), bytes) << f.path();
    ++seeds;
  }
  // An empty directory would skip the loop and pass unnoticed.
  EXPECT_GT(seeds, 0);
}

}  // namespace
}  // namespace tarvels::platform
