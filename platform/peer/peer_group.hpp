#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "peer_network.hpp"
#include "peer_wire.hpp"

namespace tarvels::platform {

// What the group tells its owner, each between frames (inside the tick's poll)
// except where a call says otherwise.
struct PeerNotices {
  // The group was joined (again: renewed is true when the membership was kept).
  std::function<void(const std::string& ownAddress, const std::string& group, bool renewed)> joined;
  std::function<void(const std::string& address, const std::string& peerId)> neighborJoined;
  std::function<void(const std::string& address, const std::string& peerId)> neighborLeft;
  // A message from another member, posted to the group or sent to this one:
  // its action, its free sender text, and the address of the member it came from.
  std::function<void(const std::string& action, const std::string& sender, const std::string& member)> received;
};

// One line of what the group did, for the runner: "connect", "neighbor+",
// "neighbor-", "send", "receive" or "drop", and its details.
using PeerObserver = std::function<void(std::string_view kind, const std::string& details)>;

// Membership of one named group over a PeerNetwork, polled once a tick. Each
// join draws a random member id, whose 16 hex digits are this member's group
// address. A hello goes out at the join and every second. A member heard saying
// hello for the first time is a neighbour (at most kMaxNeighbors of them),
// reported once, until its bye or 3.5 s without a datagram of it; a hello after
// its bye makes it one again. Only a neighbour's messages count, so a new one
// is greeted with a hello at once. Every message goes out three times (at 0, 20 and
// 60 ms) under one sequence number and is delivered once. The member's own
// datagrams, which the network loops back, are known by its id and dropped;
// malformed, oversized, other-version and foreign-group datagrams, unknown
// actions and messages of members that are no neighbours are dropped and logged (escaped, at most once a second per reason).
class PeerGroup {
 public:
  static constexpr double kHelloSeconds = 1.0;
  static constexpr double kSilentSeconds = 3.5;
  static constexpr double kCopyMillis[3] = {0, 20, 60};
  // A tick reads what is waiting in batches: always the first kDatagramsAlwaysRead,
  // then more while kReadBudgetMicros of real time last, at most kDatagramsPerTickMax.
  static constexpr std::size_t kDatagramsPerBatch = 64;
  static constexpr std::size_t kDatagramsAlwaysRead = 1024;
  static constexpr std::size_t kDatagramsPerTickMax = 65536;
  static constexpr std::int64_t kReadBudgetMicros = 2000;
  // Far above the 13 a direct send names: what forged member ids can cost.
  static constexpr std::size_t kMaxNeighbors = 256;

  PeerGroup(Scheduler& clock, PeerNetwork& network);
  ~PeerGroup();
  PeerGroup(const PeerGroup&) = delete;
  PeerGroup& operator=(const PeerGroup&) = delete;

  void setNotices(PeerNotices n) { notices_ = std::move(n); }
  void setObserver(PeerObserver o) { observer_ = std::move(o); }
  // The actions a message may carry; empty: any.
  void setActions(std::set<std::string, std::less<>> actions) { actions_ = std::move(actions); }

  // Joins group at address. Asked again for the group it holds or is joining,
  // it keeps the membership and reports the join again; asked for another, it
  // leaves first. The join is reported at the next poll; a refusal is logged
  // once and reported never.
  void join(const std::string& group, const std::string& address);
  // Says bye and drops the membership; nothing of it is reported any more.
  void leave();
  bool member() const { return socket_ != nullptr; }
  bool joined() const { return socket_ && reported_; }
  const std::string& ownAddress() const { return ownAddress_; }
  std::size_t neighborCount() const { return neighbors_.size(); }
  std::vector<std::string> neighborAddresses() const;

  // To every member, or to the listed neighbours (at most 13 a datagram).
  // Nothing goes out unless the join was reported.
  void post(const std::string& action, const std::string& sender);
  void sendTo(const std::vector<std::string>& addresses, const std::string& action, const std::string& sender);

  // Sends the copies due, says hello when due, reads what is waiting (within the
  // tick's budget), reports the neighbours gone silent. The clock's tick calls it.
  void poll();

  static std::string addressOf(std::uint64_t member);

 private:
  struct Neighbor {
    Micros lastHeard = 0;
    std::uint32_t highest = 0;  // the highest message sequence delivered
    std::uint64_t seen = 0;     // bit i: highest - i was delivered
  };
  struct Copy {
    Micros due;
    std::vector<std::uint8_t> bytes;
  };
  struct Leaving {
    std::unique_ptr<PeerSocket> socket;
    std::vector<Copy> copies;
  };

  void sendMessage(PeerKind kind, std::vector<std::uint64_t> recipients, const std::string& action,
                   const std::string& sender);
  void queueCopies(std::vector<Copy>& into, const std::vector<std::uint8_t>& bytes);
  void sendDue(PeerSocket& s, std::vector<Copy>& copies);
  bool sendNow(PeerSocket& s, const std::vector<std::uint8_t>& bytes);
  void handle(const std::vector<std::uint8_t>& bytes);
  bool firstDelivery(Neighbor& n, std::uint32_t seq);
  void drop(PeerFault why, std::string_view what);
  void logLimited(const std::string& reason, const std::string& line);
  void closeMembership();
  void tell(std::string_view kind, const std::string& details) {
    if (observer_) observer_(kind, details);
  }

  Scheduler& clock_;
  PeerNetwork& network_;
  Scheduler::HookId hook_ = 0;
  PeerNotices notices_;
  PeerObserver observer_;
  std::set<std::string, std::less<>> actions_;

  std::unique_ptr<PeerSocket> socket_;
  std::string group_, address_, ownAddress_;
  std::uint64_t member_ = 0;
  std::uint32_t sequence_ = 0;
  bool reported_ = false;
  bool reportPending_ = false;
  Micros nextHello_ = 0;
  bool helloAnswered_ = false;  // this poll already greeted a new neighbour
  std::vector<Copy> copies_;
  std::vector<Leaving> leaving_;
  std::map<std::uint64_t, Neighbor> neighbors_;
  // The latest members that said bye, with the bye's sequence: a late copy of
  // what one sent before it is no return; anything it sends after it is.
  struct Departed {
    std::uint64_t member;
    std::uint32_t byeSequence;
  };
  std::deque<Departed> departed_;
  std::map<std::string, Micros, std::less<>> lastLogged_;
  std::map<std::string, int, std::less<>> unlogged_;
  std::vector<std::vector<std::uint8_t>> inbox_;
};

}  // namespace tarvels::platform
