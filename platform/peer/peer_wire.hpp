#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvels::platform {

// One datagram of the peer group, as it travels between devices:
//
//   magic "TVPG" | version 1 | kind | group (text) | member id (8 bytes) |
//   sequence number (4 bytes) | recipient count | recipients (8 bytes each) |
//   action (text) | sender (text)
//
// Numbers are big-endian; a text is one length byte and that many printable
// ASCII bytes (at most 64). Hello and bye carry no recipients and no texts;
// a direct send names 1 to 13 recipients, a post none. A datagram is at most
// 512 bytes and ends where its last text ends: anything else is refused.
enum class PeerKind : std::uint8_t { Hello = 1, Bye = 2, Direct = 3, Post = 4 };

struct PeerDatagram {
  PeerKind kind = PeerKind::Hello;
  std::string group;
  std::uint64_t member = 0;
  std::uint32_t sequence = 0;
  std::vector<std::uint64_t> recipients;
  std::string action;
  std::string sender;
  bool operator==(const PeerDatagram&) const = default;
};

constexpr std::uint8_t kPeerWireVersion = 1;
constexpr std::size_t kPeerDatagramMax = 512;
constexpr std::size_t kPeerTextMax = 64;
constexpr std::size_t kPeerRecipientsMax = 13;

// Why a datagram was refused; each is its own line in the log.
enum class PeerFault {
  None,
  Oversized,    // more than 512 bytes
  Malformed,    // not this format: bad magic, kind, length, text, or bytes left over
  OtherVersion, // this format, another version
  ForeignGroup, // well formed, for another group (told by the group, not the parser)
  UnknownAction,
  UnknownMember, // a message from a member not heard saying hello (told by the group)
  TooManyMembers,// a hello from a new member while the group keeps as many as it may
};
std::string_view faultName(PeerFault f);

// The bytes of d; throws std::invalid_argument for a datagram the format cannot carry.
std::vector<std::uint8_t> encodeDatagram(const PeerDatagram& d);

struct ParsedDatagram {
  std::optional<PeerDatagram> datagram;
  PeerFault fault = PeerFault::None;
};
ParsedDatagram parseDatagram(std::span<const std::uint8_t> bytes);

}  // namespace tarvels::platform
