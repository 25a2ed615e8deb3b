#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/event.hpp"
#include "platform/peer/peer_group.hpp"

namespace tarvels::link {

// A message: an object of named fields ("action", "sender"; "id", "group" in
// the messenger's own notices), shared so that an event carries the very
// object that was posted or received.
using LinkMessage = std::map<std::string, std::string>;

struct MollrakeEvent : platform::Event {
  static constexpr const char* POST = "MollrakeEventPost";
  static constexpr const char* RECEIVE = "MollrakeEventReceive";
  static constexpr const char* CONNECT = "MollrakeConnected";
  static constexpr const char* NEIGHBOR_CONNECT = "MollrakeNeighborConnect";
  static constexpr const char* NEIGHBOR_DISCONNECT = "MollrakeNeighborDisconnect";

  MollrakeEvent(std::string type, std::shared_ptr<LinkMessage> m, bool bubbles = false, bool cancelable_ = false)
      : Event(std::move(type), bubbles), message(std::move(m)), cancelable(cancelable_) {}
  std::shared_ptr<LinkMessage> message;
  bool cancelable = false;

  MollrakeEvent clone() const { return MollrakeEvent(type, message, bubbles, cancelable); }
  std::string toString() const;
};

// The peer-group messenger: joins one named group on the local network with
// no server, posts message objects to the other members and tells what
// happens as MollrakeEvents, each dispatched between frames. It holds at most
// one membership: connect to the group it holds (or is joining) keeps it and
// tells CONNECT again; leave() ends it, and nothing of it is told after that.
class Mollrake : public platform::EventDispatcher {
 public:
  static constexpr const char* LOCAL_CONNECTION = "localconnection";
  static constexpr const char* kDefaultMulticastIP = "239.0.0.255:30304";
  // Below this many neighbours a post goes to each of them, else to the group.
  static constexpr std::size_t kNeighborThreshold = 14;

  struct Neighbor {
    std::string neighborID;  // its group address
    std::string peerID;
  };

  Mollrake(platform::Scheduler& clock, platform::PeerNetwork& network);

  void connect(const std::string& connectionType = LOCAL_CONNECTION, const std::string& groupID = {},
               const std::string& multicastIP = kDefaultMulticastIP, const std::string& developerKey = {});
  void leave();
  // Stamps message's sender with this member's address and sends it; nothing
  // while not connected.
  void post(const std::shared_ptr<LinkMessage>& message);
  const Neighbor* getNeighbor(const std::string& neighborID) const;
  bool connected() const { return connected_; }

  // The actions a received message may carry; others are dropped and logged.
  void setActions(std::set<std::string, std::less<>> actions) { group_.setActions(std::move(actions)); }
  void setObserver(platform::PeerObserver o) { group_.setObserver(std::move(o)); }

  std::string peerID;
  std::vector<Neighbor> neighbors;

 private:
  void dispatch(const char* type, std::shared_ptr<LinkMessage> m);
  // One line a second per kind, then how many were left unsaid: members come
  // and go as fast as anyone on the network can make up ids.
  void traceLimited(const std::string& kind, const std::string& line);

  platform::Scheduler& clock_;
  std::map<std::string, std::pair<platform::Micros, int>, std::less<>> lastTraced_;
  platform::PeerGroup group_;
  bool connected_ = false;
  std::string connectionType_, gid_;
};

}  // namespace tarvels::link
