/*
 * Turns a PeerDatagram into bytes and back, holding both directions to the same rules.
 * encodeDatagram checks the kind, recipient count and texts and throws on what does not fit;
 * parseDatagram reads through a Reader whose failure sticks, and returns a fault instead of
 * throwing. Both ask recipientsFit and textsFit, so a change there moves what is sent and what is
 * accepted together.
 */
#include "peer_wire.hpp"

#include <stdexcept>

namespace tarvels::platform {
namespace {
constexpr std::uint8_t kMagic[4] = {'T', 'V', 'P', 'G'};

bool printable(std::string_view t) {
  for (unsigned char c : t)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

// Reads the fields in order; any read past the end or any bad field leaves it failed.
struct Reader {
  std::span<const std::uint8_t> b;
  std::size_t at = 0;
  bool ok = true;

  std::uint64_t number(int bytes) {
    // at never passes b.size(), so the subtraction cannot wrap.
    if (!ok || b.size() - at < static_cast<std::size_t>(bytes)) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    // The first byte read ends up highest: 01 02 gives (1 << 8) | 2 = 258.
    for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at++];
    return v;
  }
  std::string text() {
    const auto n = number(1);
    // ok is tested first because a failed length read returns 0, which would otherwise pass for an
    // empty text.
    if (!ok || n > kPeerTextMax || b.size() - at < n) {
      ok = false;
      return {};
    }
    std::string t(reinterpret_cast<const char*>(b.data() + at), n);
    at += n;
    if (!printable(t)) ok = false;
    return t;
  }
};

void putNumber(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putText(std::vector<std::uint8_t>& out, const std::string& t) {
  // The length limit also keeps the size within the single length byte written below.
  if (t.size() > kPeerTextMax || !printable(t)) throw std::invalid_argument("peer text not sendable");
  out.push_back(static_cast<std::uint8_t>(t.size()));
  out.insert(out.end(), t.begin(), t.end());
}

bool recipientsFit(PeerKind k, std::size_t n) {
  if (k == PeerKind::Direct) return n >= 1 && n <= kPeerRecipientsMax;
  return n == 0;
}
bool textsFit(PeerKind k, const std::string& action, const std::string& sender) {
  if (k == PeerKind::Hello || k == PeerKind::Bye) return action.empty() && sender.empty();
  // Only the action is required here; an empty sender is accepted.
  return !action.empty();
}
}  // namespace

std::string_view faultName(PeerFault f) {
  switch (f) {
    case PeerFault::None: return "none";
    case PeerFault::Oversized: return "oversized";
    case PeerFault::Malformed: return "malformed";
    case PeerFault::OtherVersion: return "other version";
    case PeerFault::ForeignGroup: return "foreign group";
    case PeerFault::UnknownAction: return "unknown action";
    case PeerFault::UnknownMember: return "unknown member";
    case PeerFault::TooManyMembers: return "too many members";
  }
  return "unknown";
}

std::vector<std::uint8_t> encodeDatagram(const PeerDatagram& d) {
  const auto kind = static_cast<std::uint8_t>(d.kind);
  // An enum class can hold a number that names no enumerator, so the range is checked before
  // anything is written.
  if (kind < 1 || kind > 4 || d.group.empty() || !recipientsFit(d.kind, d.recipients.size()) ||
      !textsFit(d.kind, d.action, d.sender))
    throw std::invalid_argument("peer datagram not sendable");
  // The longest result is 318 bytes: 6 of header, 65 of group, 12 of member and sequence, 1 + 13 *
  // 8 of recipients, and 65 for each of the two last texts.
  std::vector<std::uint8_t> out(kMagic, kMagic + 4);
  out.push_back(kPeerWireVersion);
  out.push_back(kind);
  putText(out, d.group);
  putNumber(out, d.member, 8);
  putNumber(out, d.sequence, 4);
  putNumber(out, d.recipients.size(), 1);
  for (auto r : d.recipients) putNumber(out, r, 8);
  putText(out, d.action);
  putText(out, d.sender);
  return out;
}

ParsedDatagram parseDatagram(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kPeerDatagramMax) return {std::nullopt, PeerFault::Oversized};
  Reader r{bytes};
  // Input shorter than the magic fails here too: a read past the end returns 0, which equals none
  // of the four bytes.
  for (auto m : kMagic)
    if (r.number(1) != m) return {std::nullopt, PeerFault::Malformed};
  const auto version = r.number(1);
  if (!r.ok) return {std::nullopt, PeerFault::Malformed};
  if (version != kPeerWireVersion) return {std::nullopt, PeerFault::OtherVersion};
  PeerDatagram d;
  const auto kind = r.number(1);
  if (kind < 1 || kind > 4) return {std::nullopt, PeerFault::Malformed};
  d.kind = static_cast<PeerKind>(kind);
  d.group = r.text();
  d.member = r.number(8);
  d.sequence = static_cast<std::uint32_t>(r.number(4));
  const auto n = r.number(1);
  // Checked before the loop, so a count byte of 255 cannot make it collect more than 13
  // recipients.
  if (!r.ok || !recipientsFit(d.kind, n)) return {std::nullopt, PeerFault::Malformed};
  for (std::uint64_t i = 0; i < n; ++i) d.recipients.push_back(r.number(8));
  d.action = r.text();
  d.sender = r.text();
  // One test of ok covers the reads since the last check, as a failed Reader stays failed.
  if (!r.ok || r.at != bytes.size() || d.group.empty() || !textsFit(d.kind, d.action, d.sender))
    return {std::nullopt, PeerFault::Malformed};
  return {std::move(d), PeerFault::None};
}

}  // namespace tarvels::platform
