#include "peer_group.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/base/log.hpp"

namespace tarvels::platform {
namespace {
constexpr std::size_t kDepartedKept = 64;
constexpr std::size_t kLoggedBytes = 64;
// A member's messages arrive within a few dozen sequence numbers of each other.
constexpr std::uint32_t kFreshWindowBehind = 4096;

// Lines go out through trace(), which escapes what a text may hold; a
// datagram's bytes need more, since they need not be text at all.
// The first bytes of a datagram as printable ASCII: any other byte, and the
// percent sign, as %NN.
std::string escapedBytes(std::span<const std::uint8_t> b) {
  static const char* hex = "0123456789abcdef";
  const auto n = std::min(b.size(), kLoggedBytes);
  std::string t;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = b[i];
    if (c >= 0x20 && c < 0x7f && c != '%') {
      t += static_cast<char>(c);
    } else {
      t += '%';
      t += hex[c >> 4];
      t += hex[c & 15];
    }
  }
  return t + (b.size() > n ? "..." : "");
}
}  // namespace

PeerGroup::PeerGroup(Scheduler& clock, PeerNetwork& network) : clock_(clock), network_(network) {
  hook_ = clock_.addHook(Scheduler::Phase::EnterFrame, [this] { poll(); });
}

PeerGroup::~PeerGroup() {
  leave();
  // The copies still due go now: nobody polls after this.
  for (auto& l : leaving_)
    for (auto& c : l.copies) sendNow(*l.socket, c.bytes);
  clock_.removeHook(hook_);
}

std::string PeerGroup::addressOf(std::uint64_t member) {
  char t[17];
  std::snprintf(t, sizeof t, "%016llx", static_cast<unsigned long long>(member));
  return t;
}

std::vector<std::string> PeerGroup::neighborAddresses() const {
  std::vector<std::string> out;
  for (const auto& [id, n] : neighbors_) out.push_back(addressOf(id));
  return out;
}

void PeerGroup::join(const std::string& group, const std::string& address) {
  if (socket_ && group == group_ && address == address_) {
    // One membership: the join is told again, nothing that arrives meanwhile is lost.
    reportPending_ = true;
    return;
  }
  leave();
  std::string error;
  auto socket = network_.open(address, clock_, error);
  if (!socket) {
    trace("peer group: cannot join " + std::string(group) + " at " + std::string(address) + ": " +
          std::string(error));
    return;
  }
  group_ = group;
  address_ = address;
  member_ = network_.newMemberId();
  ownAddress_ = addressOf(member_);
  sequence_ = 0;
  // The first hello tells whether the group can be reached at all.
  PeerDatagram hello{PeerKind::Hello, group_, member_, ++sequence_, {}, {}, {}};
  if (!sendNow(*socket, encodeDatagram(hello))) {
    trace("peer group: cannot reach " + std::string(address) + ": " + std::string(socket->why()));
    return;
  }
  socket_ = std::move(socket);
  reported_ = false;
  reportPending_ = true;
  nextHello_ = clock_.now() + secondsToMicros(kHelloSeconds);
}

void PeerGroup::leave() {
  if (!socket_) return;
  PeerDatagram bye{PeerKind::Bye, group_, member_, ++sequence_, {}, {}, {}};
  Leaving l{std::move(socket_), {}};
  queueCopies(l.copies, encodeDatagram(bye));
  sendDue(*l.socket, l.copies);
  if (!l.copies.empty()) leaving_.push_back(std::move(l));
  closeMembership();
}

void PeerGroup::closeMembership() {
  socket_.reset();
  copies_.clear();
  neighbors_.clear();
  reported_ = reportPending_ = false;
}

void PeerGroup::post(const std::string& action, const std::string& sender) {
  if (!joined()) return;
  sendMessage(PeerKind::Post, {}, action, sender);
}

void PeerGroup::sendTo(const std::vector<std::string>& addresses, const std::string& action,
                       const std::string& sender) {
  if (!joined()) return;
  std::vector<std::uint64_t> ids;
  for (const auto& a : addresses)
    for (const auto& [id, n] : neighbors_)
      if (addressOf(id) == a) ids.push_back(id);
  for (std::size_t i = 0; i < ids.size(); i += kPeerRecipientsMax) {
    const auto end = std::min(ids.size(), i + kPeerRecipientsMax);
    sendMessage(PeerKind::Direct, {ids.begin() + static_cast<std::ptrdiff_t>(i), ids.begin() + static_cast<std::ptrdiff_t>(end)},
                action, sender);
  }
}

void PeerGroup::sendMessage(PeerKind kind, std::vector<std::uint64_t> recipients, const std::string& action,
                            const std::string& sender) {
  PeerDatagram d{kind, group_, member_, ++sequence_, std::move(recipients), action, sender};
  std::vector<std::uint8_t> bytes;
  try {
    bytes = encodeDatagram(d);
  } catch (const std::invalid_argument&) {
    logLimited("unsendable", "peer group: not sent, the format cannot carry " + std::string(action));
    return;
  }
  tell("send", action);
  queueCopies(copies_, bytes);
  sendDue(*socket_, copies_);
}

void PeerGroup::queueCopies(std::vector<Copy>& into, const std::vector<std::uint8_t>& bytes) {
  const Micros now = clock_.now();
  for (double ms : kCopyMillis) into.push_back({now + millisToMicros(ms), bytes});
}

void PeerGroup::sendDue(PeerSocket& s, std::vector<Copy>& copies) {
  const Micros now = clock_.now();
  auto due = std::stable_partition(copies.begin(), copies.end(), [now](const Copy& c) { return c.due <= now; });
  for (auto it = copies.begin(); it != due; ++it) sendNow(s, it->bytes);
  copies.erase(copies.begin(), due);
}

bool PeerGroup::sendNow(PeerSocket& s, const std::vector<std::uint8_t>& bytes) {
  if (s.send(bytes)) return true;
  logLimited("send", "peer group: a datagram was not sent: " + std::string(s.why()));
  return false;
}

void PeerGroup::poll() {
  for (auto it = leaving_.begin(); it != leaving_.end();) {
    sendDue(*it->socket, it->copies);
    it = it->copies.empty() ? leaving_.erase(it) : it + 1;
  }
  if (!socket_) return;
  const Micros now = clock_.now();
  if (reportPending_) {
    reportPending_ = false;
    const bool renewed = reported_;
    reported_ = true;
    tell("connect", ownAddress_);
    if (notices_.joined) notices_.joined(ownAddress_, group_, renewed);
    if (!socket_) return;  // the owner left in the notice
  }
  sendDue(*socket_, copies_);
  if (now >= nextHello_) {
    sendNow(*socket_, encodeDatagram({PeerKind::Hello, group_, member_, ++sequence_, {}, {}, {}}));
    nextHello_ = now + secondsToMicros(kHelloSeconds);
  }
  helloAnswered_ = false;
  // A flood must not leave a neighbour's command behind it in a full kernel
  // buffer: what waits is drained, as far as the tick's budget allows.
  const auto started = std::chrono::steady_clock::now();
  for (std::size_t read = 0; read < kDatagramsPerTickMax;) {
    inbox_.clear();
    socket_->receive(inbox_, kDatagramsPerBatch);
    for (const auto& bytes : inbox_) {
      if (!socket_) return;  // a notice left the group: the rest is no longer this member's
      handle(bytes);
    }
    if (!socket_) return;
    read += inbox_.size();
    if (inbox_.size() < kDatagramsPerBatch) break;
    if (read >= kDatagramsAlwaysRead &&
        std::chrono::steady_clock::now() - started > std::chrono::microseconds(kReadBudgetMicros))
      break;
  }
  for (auto it = neighbors_.begin(); it != neighbors_.end();) {
    if (now - it->second.lastHeard <= secondsToMicros(kSilentSeconds)) {
      ++it;
      continue;
    }
    const auto address = addressOf(it->first);
    it = neighbors_.erase(it);
    tell("neighbor-", address);
    if (notices_.neighborLeft) notices_.neighborLeft(address, address);
    if (!socket_) return;
  }
}

void PeerGroup::handle(const std::vector<std::uint8_t>& bytes) {
  auto parsed = parseDatagram(bytes);
  if (!parsed.datagram) return drop(parsed.fault, escapedBytes(bytes));
  auto& d = *parsed.datagram;
  if (d.group != group_) return drop(PeerFault::ForeignGroup, std::string(d.group));
  if (d.member == member_) return;  // our own, looped back
  bool back = false;
  if (auto gone = std::find_if(departed_.begin(), departed_.end(), [&](const Departed& g) { return g.member == d.member; });
      gone != departed_.end()) {
    // A late copy of what it sent before its bye is no return; a hello is, and
    // so is anything sent after the bye: a forged bye then costs a member
    // nothing it sends later.
    back = d.kind != PeerKind::Bye && d.sequence > gone->byeSequence &&
           d.sequence - gone->byeSequence < kFreshWindowBehind;
    if (d.kind != PeerKind::Hello && !back) return;
    departed_.erase(gone);
  }
  auto it = neighbors_.find(d.member);
  if (it == neighbors_.end()) {
    // Only a hello (or a departed member's return) makes a neighbour, and only so many of them.
    if (d.kind == PeerKind::Bye) return;
    if (d.kind != PeerKind::Hello && !back) {
      if (!actions_.empty() && !actions_.count(d.action)) return drop(PeerFault::UnknownAction, std::string(d.action));
      return drop(PeerFault::UnknownMember, addressOf(d.member));
    }
    if (neighbors_.size() >= kMaxNeighbors) return drop(PeerFault::TooManyMembers, addressOf(d.member));
    const auto address = addressOf(d.member);
    it = neighbors_.emplace(d.member, Neighbor{}).first;
    it->second.lastHeard = clock_.now();
    // The newcomer may not have heard us yet, and takes our messages only once it
    // has: our hello goes at once, ahead of anything we post it (once a tick at most).
    if (!helloAnswered_) {
      helloAnswered_ = true;
      sendNow(*socket_, encodeDatagram({PeerKind::Hello, group_, member_, ++sequence_, {}, {}, {}}));
    }
    tell("neighbor+", address);
    if (notices_.neighborJoined) notices_.neighborJoined(address, address);
    if (!socket_) return;
    it = neighbors_.find(d.member);
    if (it == neighbors_.end()) return;
  }
  it->second.lastHeard = clock_.now();
  switch (d.kind) {
    case PeerKind::Hello: return;
    case PeerKind::Bye: {
      // A real bye follows everything its member sent; one older is forged or a late copy.
      if (it->second.highest != 0 && d.sequence <= it->second.highest) return;
      const auto address = addressOf(d.member);
      neighbors_.erase(it);
      departed_.push_back({d.member, d.sequence});
      if (departed_.size() > kDepartedKept) departed_.pop_front();
      tell("neighbor-", address);
      if (notices_.neighborLeft) notices_.neighborLeft(address, address);
      return;
    }
    case PeerKind::Direct:
      if (std::find(d.recipients.begin(), d.recipients.end(), member_) == d.recipients.end()) return;
      break;
    case PeerKind::Post: break;
  }
  if (!actions_.empty() && !actions_.count(d.action)) return drop(PeerFault::UnknownAction, std::string(d.action));
  if (!firstDelivery(it->second, d.sequence)) return;
  if (observer_) tell("receive", d.action + " " + d.sender);
  if (notices_.received) notices_.received(d.action, d.sender, addressOf(d.member));
}

bool PeerGroup::firstDelivery(Neighbor& n, std::uint32_t seq) {
  if (n.highest == 0 || seq > n.highest) {
    const auto ahead = n.highest == 0 ? 64u : seq - n.highest;
    n.seen = ahead >= 64 ? 0 : n.seen << ahead;
    n.seen |= 1;
    n.highest = seq;
    return true;
  }
  const auto behind = n.highest - seq;
  // Far behind is no late copy: the member starts a fresh window there, so one
  // forged sequence far ahead cannot hide everything the member sends after it.
  if (behind >= kFreshWindowBehind) {
    n.highest = seq;
    n.seen = 1;
    return true;
  }
  if (behind >= 64) return false;  // too old to tell: taken as seen
  const auto bit = std::uint64_t{1} << behind;
  if (n.seen & bit) return false;
  n.seen |= bit;
  return true;
}

void PeerGroup::drop(PeerFault why, std::string_view what) {
  const std::string reason(faultName(why));
  tell("drop", reason);
  logLimited(reason, "peer group: dropped a datagram (" + reason + "): " + std::string(what));
}

void PeerGroup::logLimited(const std::string& reason, const std::string& line) {
  const Micros now = clock_.now();
  auto last = lastLogged_.find(reason);
  if (last != lastLogged_.end() && now - last->second < kMicrosPerSecond) {
    ++unlogged_[reason];
    return;
  }
  std::string more;
  if (auto n = unlogged_[reason]; n > 0) more = " (and " + std::to_string(n) + " more since the last)";
  unlogged_[reason] = 0;
  lastLogged_[reason] = now;
  trace(line + more);
}

}  // namespace tarvels::platform
