/*
 * Wraps a peer group as a messenger that reports through events. The group's notices keep
 * connected_, peerID and the neighbour list up to date and are passed on as MollrakeEvents.
 * connect() only starts a membership; posts are dropped until the joined notice has set
 * connected_. A post goes out under this member's address, by a route chosen from the number of
 * neighbours, and is then announced locally.
 */
#include "mollrake.hpp"

#include <algorithm>

#include "platform/base/log.hpp"

namespace tarvels::link {

std::string MollrakeEvent::toString() const {
  std::string fields;
  // A null message prints as empty braces; otherwise the fields come out in key order, as the map
  // holds them.
  if (message)
    for (const auto& [k, v] : *message) fields += (fields.empty() ? "" : ", ") + k + ": " + v;
  return "[MollrakeEvent message={" + fields + "} type=\"" + type + "\" bubbles=" + (bubbles ? "true" : "false") +
         " cancelable=" + (cancelable ? "true" : "false") + "]";
}

Mollrake::Mollrake(platform::Scheduler& clock, platform::PeerNetwork& network) : clock_(clock), group_(clock, network) {
  // The four handlers are matched by position: group joined, neighbour arrived, neighbour gone,
  // message received.
  group_.setNotices({
      [this](const std::string& own, const std::string& group, bool renewed) {
        platform::trace("Mollrake: group joined");
        connected_ = true;
        peerID = own;
        // A renewed membership keeps its neighbours: they are not told again.
        if (!renewed) neighbors.clear();
        dispatch(MollrakeEvent::CONNECT, std::make_shared<LinkMessage>(LinkMessage{{"sender", own}, {"group", group}}));
      },
      [this](const std::string& address, const std::string& peer) {
        traceLimited("connected", "Neighbor Connected: " + address + " " + peer);
        // Dispatched before the list grows, so a listener calling getNeighbor() with this id does
        // not find the new entry yet.
        dispatch(MollrakeEvent::NEIGHBOR_CONNECT, std::make_shared<LinkMessage>(LinkMessage{{"id", address}}));
        neighbors.push_back({address, peer});
      },
      [this](const std::string& address, const std::string& peer) {
        traceLimited("disconnected", "Neighbor Disconnected: " + address + " " + peer);
        // Dispatched before the entry is erased, so listeners can still look up the departing
        // neighbour.
        dispatch(MollrakeEvent::NEIGHBOR_DISCONNECT, std::make_shared<LinkMessage>(LinkMessage{{"id", address}}));
        auto it = std::find_if(neighbors.begin(), neighbors.end(),
                               [&](const Neighbor& n) { return n.neighborID == address; });
        if (it != neighbors.end()) neighbors.erase(it);
      },
      [this](const std::string& action, const std::string& sender, const std::string& member) {
        platform::trace("got message");
        dispatch(MollrakeEvent::RECEIVE, std::make_shared<LinkMessage>(
                                             LinkMessage{{"action", action}, {"sender", sender}, {"member", member}}));
      },
  });
}

void Mollrake::traceLimited(const std::string& kind, const std::string& line) {
  const platform::Micros now = clock_.now();
  auto it = lastTraced_.find(kind);
  // Lines within a second of the last traced one of their kind are only counted. If five are held
  // back, the next line traced ends with "(and 5 more since the last)".
  if (it != lastTraced_.end() && now - it->second.first < platform::kMicrosPerSecond) {
    ++it->second.second;
    return;
  }
  const int unsaid = it == lastTraced_.end() ? 0 : it->second.second;
  lastTraced_[kind] = {now, 0};
  platform::trace(unsaid > 0 ? line + " (and " + std::to_string(unsaid) + " more since the last)" : line);
}

void Mollrake::connect(const std::string& connectionType, const std::string& groupID,
                       const std::string& multicastIP, const std::string& /*developerKey*/) {
  connectionType_ = connectionType;
  gid_ = groupID;
  platform::trace("Mollrake: connecting to " + groupID);
  // Only the serverless local mode is built: the app selects no other.
  if (connectionType != LOCAL_CONNECTION || groupID.empty()) {
    // An unsupported type or an empty group also ends any membership already held.
    leave();
    return;
  }
  const bool same = group_.member();
  group_.join(groupID, multicastIP);
  // connected_ is kept only if a membership existed before join() and still does after it;
  // otherwise it waits for the joined notice.
  if (!same || !group_.member()) connected_ = false;
}

void Mollrake::leave() {
  group_.leave();
  connected_ = false;
}

void Mollrake::post(const std::shared_ptr<LinkMessage>& message) {
  if (!connected_ || !message) return;
  (*message)["sender"] = peerID;
  // operator[] adds an empty action if there was none, and the change is made in the caller's own
  // object.
  const auto& action = (*message)["action"];
  // With 13 neighbours each is addressed singly; with 14 one group post is made.
  if (neighbors.size() < kNeighborThreshold) {
    std::vector<std::string> to;
    for (const auto& n : neighbors) to.push_back(n.neighborID);
    group_.sendTo(to, action, peerID);
  } else {
    group_.post(action, peerID);
  }
  dispatch(MollrakeEvent::POST, message);
}

const Mollrake::Neighbor* Mollrake::getNeighbor(const std::string& neighborID) const {
  // The returned pointer points into neighbors, so it must not be kept across a change to that
  // list.
  for (const auto& n : neighbors)
    if (n.neighborID == neighborID) return &n;
  return nullptr;
}

void Mollrake::dispatch(const char* type, std::shared_ptr<LinkMessage> m) {
  MollrakeEvent e(type, std::move(m));
  dispatchEvent(e);
}

}  // namespace tarvels::link
